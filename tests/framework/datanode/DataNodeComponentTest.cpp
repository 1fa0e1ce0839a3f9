/*
 * Exercises a tree of named nodes that hold typed values. A path is split into names and followed
 * from the root or from a given start node; GetOrAddNode and SetData create what is missing, while
 * GetNode and GetData leave the tree as it is. The tests check how paths are read, how types are
 * matched, the order of children, removal, and which names a child may have.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/core/GameEntry.h"
#include "framework/datanode/DataNodeComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::DataNode;

namespace {

class DataNodeComponentTest : public testing_support::EngineTest {
protected:
    DataNodeComponentTest() {
        root = framework_test::MakeRoot();
        nodes = framework_test::AddOnChild<framework::DataNodeComponent>(root, "DataNode");
    }
    // Destroys the root and the component below it before the base fixture is torn down, since a
    // derived destructor runs first.
    ~DataNodeComponentTest() override { engine::GameObject::DestroyImmediate(root); }
    engine::GameObject* root = nullptr;
    framework::DataNodeComponent* nodes = nullptr;
};

TEST_F(DataNodeComponentTest, PathsWithAnySeparatorReachTheSameNode) {
    EXPECT_EQ(framework::GameEntry::GetComponent<framework::DataNodeComponent>(), nodes);
    DataNode* coins = nodes->GetOrAddNode("Player.Coins");
    ASSERT_NE(coins, nullptr);
    // Dot, slash and backslash all separate names, and empty pieces are skipped, so
    // ".Player..Coins/" comes down to Player and Coins.
    for (const char* path : {"Player.Coins", "Player/Coins", "Player\\Coins", ".Player..Coins/"})
        EXPECT_EQ(nodes->GetNode(path), coins) << path;
    EXPECT_EQ(coins->Name(), "Coins");
    EXPECT_EQ(coins->FullName(), "Player.Coins");
    EXPECT_EQ(coins->Parent()->FullName(), "Player");
    EXPECT_EQ(nodes->Root()->Name(), "<Root>");
    // The root has a name of its own but adds nothing to full names, which is why the child is
    // "Player" and not "<Root>.Player".
    EXPECT_EQ(nodes->Root()->FullName(), "");
    EXPECT_EQ(nodes->GetNode(""), nodes->Root());
    EXPECT_EQ(nodes->GetNode("Player.Gems"), nullptr); // never made
    EXPECT_EQ(nodes->Root()->ChildCount(), 1);         // a look-up adds nothing
    // A start node: the path is below it.
    DataNode* player = nodes->GetNode("Player");
    EXPECT_EQ(nodes->GetNode("Coins", player), coins);
    // The full name still counts from the root, although the path given here started at player.
    EXPECT_EQ(nodes->GetOrAddNode("Cat/Name", player)->FullName(), "Player.Cat.Name");
}

TEST_F(DataNodeComponentTest, ValuesAreTypedAndAnotherTypeReadsAsNone) {
    nodes->SetData("Player.Coins", 120);
    nodes->SetData("Player.Name", std::string("小橘"));
    ASSERT_NE(nodes->GetData<int>("Player.Coins"), nullptr);
    EXPECT_EQ(*nodes->GetData<int>("Player.Coins"), 120);
    // No conversion takes place: a value is found under the exact type it was stored as, even
    // where int would convert to float.
    EXPECT_EQ(nodes->GetData<float>("Player.Coins"), nullptr); // stored as int
    EXPECT_EQ(*nodes->GetData<std::string>("Player/Name"), "小橘");
    EXPECT_EQ(nodes->GetData<int>("Player.Missing"), nullptr);
    EXPECT_EQ(nodes->GetData<int>("Player"), nullptr); // a node without a value
    DataNode* coins = nodes->GetNode("Player.Coins");
    // The argument is a fallback. The stored 120 wins for int, while the same node asked for long
    // gives back 7, because long is another type.
    EXPECT_EQ(coins->GetData<int>(7), 120);
    EXPECT_EQ(coins->GetData<long>(7L), 7L);
    coins->ClearData();
    EXPECT_FALSE(coins->HasData());
    // A node without a value reports void as its type, so callers need no separate null case for
    // it.
    EXPECT_EQ(coins->DataType(), typeid(void));
}

TEST_F(DataNodeComponentTest, ChildrenKeepTheirOrderAndRemovalTakesTheSubtree) {
    // The first name also creates the parent Cards; the later ones find it and add to it.
    for (const char* name : {"Green", "Yellow", "Red"}) nodes->GetOrAddNode(std::string("Cards.") + name);
    nodes->SetData("Cards.Red.Stars", 5);
    DataNode* cards = nodes->GetNode("Cards");
    std::vector<std::string> names;
    for (DataNode* c : cards->GetAllChild()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Green", "Yellow", "Red"}));
    EXPECT_EQ(cards->GetChild(1)->Name(), "Yellow");
    EXPECT_EQ(cards->GetChild(3), nullptr);
    // Indexes outside 0 to 2 give null at both ends instead of throwing.
    EXPECT_EQ(cards->GetChild(-1), nullptr);
    EXPECT_EQ(cards->GetOrAddChild("Yellow"), cards->GetChild(1)); // no second Yellow

    EXPECT_TRUE(nodes->RemoveNode("Cards.Red"));
    // Stars was below Red, so it went with its parent.
    EXPECT_EQ(nodes->GetNode("Cards.Red.Stars"), nullptr);
    EXPECT_FALSE(nodes->RemoveNode("Cards.Red"));
    EXPECT_FALSE(nodes->RemoveNode(""));        // the root stays
    // An empty path means the start node itself, and that node cannot be removed this way.
    EXPECT_FALSE(nodes->RemoveNode("", cards)); // so does the start node
    EXPECT_EQ(cards->ChildCount(), 2);
    nodes->Clear();
    EXPECT_EQ(nodes->Root()->ChildCount(), 0);
}

TEST_F(DataNodeComponentTest, AChildNameIsOneSegment) {
    DataNode* root = nodes->Root();
    // Separators are refused in a single name, because a node called "a.b" could not be reached by
    // a path that splits at the dot.
    for (const char* bad : {"", "a.b", "a/b", "a\\b"}) {
        try {
            root->GetOrAddChild(bad);
            // Reached when no exception was thrown, so a wrongly accepted name fails the test
            // instead of passing unseen.
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const framework::FrameworkError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Data node name '") + bad + "' is invalid.");
        }
    }
    // None of the four refused names left a node behind, so the name is checked before anything is
    // added.
    EXPECT_EQ(root->ChildCount(), 0);
}

} // namespace
