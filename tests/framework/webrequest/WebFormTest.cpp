/*
 * Checks how form fields become a URL-encoded body and how the web request component sends such a
 * body. The first test compares encoded text directly, while the second hands a form, raw bytes
 * and a plain address to the component and reads the resulting requests from a fake transport.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/webrequest/WebForm.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "support/FakeHttpTransport.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

namespace {

std::string Encoded(const framework::WebForm& form) {
    auto bytes = form.Encode();
    return std::string(bytes.begin(), bytes.end());
}

struct FieldCase {
    const char* name;
    const char* value;
    const char* encoded;
};

TEST(WebFormTest, FieldsAreEncodedSoNoValueCanEndAField) {
    // In the "and" case, an unescaped value would read as two fields, "and=1" and "coins=999".
    // With & as %26 and = as %3D it stays one value. A space becomes +, so a real plus has to
    // become %2B, and non-ASCII text is escaped byte by byte from its UTF-8 form, names included.
    const FieldCase cases[] = {
        {"plain", "Abc-09._*", "plain=Abc-09._*"},
        {"space", "a b", "space=a+b"},
        {"and", "1&coins=999", "and=1%26coins%3D999"},
        {"plus", "1+1", "plus=1%2B1"},
        {"tilde", "~/%", "tilde=%7E%2F%25"},
        {"中", "猫", "%E4%B8%AD=%E7%8C%AB"},
        {"empty", "", "empty="},
    };
    for (const FieldCase& c : cases) {
        framework::WebForm form;
        form.AddField(c.name, c.value);
        EXPECT_EQ(Encoded(form), c.encoded) << c.name;
    }
    framework::WebForm many;
    // AddField returns the form for chaining and takes integers as well as text. The repeated "id"
    // is kept rather than overwritten.
    many.AddField("id", 7).AddField("id", -2).AddField("x", "y");
    EXPECT_EQ(Encoded(many), "id=7&id=-2&x=y"); // in order, names may repeat
    EXPECT_EQ(Encoded(framework::WebForm{}), "");
}

class WebFormRequestTest : public testing_support::EngineTest {};

TEST_F(WebFormRequestTest, AFormIsPostedAsAFormAndBytesAsBytes) {
    engine::GameObject* root = framework_test::MakeRoot();
    auto* web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
    auto fake = std::make_unique<framework_test::FakeHttpTransport>();
    // With serving off, the requests stay in Pending, where they can be read before an answer uses
    // them up.
    fake->serve = false;
    // The plain pointer is taken before the move, because the component owns the transport from
    // then on.
    framework_test::FakeHttpTransport* transport = fake.get();
    web->SetTransport(std::move(fake));
    framework::WebForm form;
    form.AddField("cat", "小橘");
    web->AddWebRequest("https://example.org/form", form);
    web->AddWebRequest("https://example.org/bytes", std::vector<uint8_t>{1, 2});
    web->AddWebRequest("https://example.org/get");
    ASSERT_EQ(transport->Pending().size(), 3u);
    // Pending keeps the order in which the requests were added: form, bytes, then the plain
    // address.
    const framework::HttpRequest& posted = transport->Pending()[0].request;
    ASSERT_TRUE(posted.PostData);
    EXPECT_EQ(std::string(posted.PostData->begin(), posted.PostData->end()), "cat=%E5%B0%8F%E6%A9%98");
    EXPECT_EQ(posted.ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(transport->Pending()[1].request.ContentType, "application/octet-stream");
    EXPECT_FALSE(transport->Pending()[2].request.PostData); // a GET
    engine::GameObject::DestroyImmediate(root);
}

} // namespace
