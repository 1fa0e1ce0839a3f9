/*
 * Checks that HelperFactory turns every failure to find a text helper into a null result, with an
 * error in the log where a factory is absent or throws. The installed factory is shared static
 * state, so the test sets it, asks for helpers and removes it again.
 */
#include <gtest/gtest.h>

#include "framework/helpers/HelperFactory.h"
#include "support/TestSupport.h"

namespace {
class OneNameFactory final : public framework::IHelperFactory {
public:
    std::unique_ptr<framework::ITextHelper> CreateTextHelper(std::string_view name) override {
        // Reports an unknown name by throwing. HelperFactory has to catch this, since the test
        // expects null and one logged error for "Elsewhere.Type".
        if (name != "Known") throw std::runtime_error("Can not find text helper type 'x'.");
        struct Plain final : framework::ITextHelper {
            std::string Format(std::string_view f, std::span<const engine::text::FormatArg>) const override {
                return std::string(f);
            }
        };
        return std::make_unique<Plain>();
    }
    std::unique_ptr<framework::IJsonHelper> CreateJsonHelper(std::string_view) override { return nullptr; }
    std::unique_ptr<framework::ILocalizationHelper> CreateLocalizationHelper(std::string_view) override {
        return nullptr;
    }
};
} // namespace

TEST(HelperFactoryTest, UnknownOrUninstalledNamesGiveNoHelperAndAnError) {
    testing_support::LogCapture log;
    log.ExpectError("helper");
    // Clears the shared slot first, so the result does not depend on a factory installed earlier.
    framework::HelperFactory::Set(nullptr);
    EXPECT_EQ(framework::HelperFactory::TextHelper("Known"), nullptr);
    EXPECT_EQ(log.Count("No helper factory", engine::LogLevel::Error), 1);

    OneNameFactory factory;
    framework::HelperFactory::Set(&factory);
    EXPECT_NE(framework::HelperFactory::TextHelper("Known"), nullptr);
    EXPECT_EQ(framework::HelperFactory::TextHelper("Elsewhere.Type"), nullptr);
    EXPECT_EQ(log.Count("Can not find text helper type", engine::LogLevel::Error), 1);
    EXPECT_EQ(framework::HelperFactory::TextHelper(""), nullptr) << "an empty name keeps the built-in behaviour";
    // The factory is a local object, so its pointer must be taken out before the test returns.
    framework::HelperFactory::Set(nullptr);
}
