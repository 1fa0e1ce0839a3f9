/*
 * Checks how DataTableComponent reports the outcome of a read through EventComponent. The fixture
 * serves table files from a map in memory and records the success and failure events it hears.
 * ReadData fills the table before it returns, while its event waits for the next Step(), so the
 * tests look at rows first and at m_Heard after stepping. The requester pointer must come back
 * unchanged in the event.
 */
#include <gtest/gtest.h>

#include "TestNoteRow.h"
#include "engine/core/GameObject.h"
#include "framework/core/GameEntry.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/datatable/DataTableEvents.h"
#include "framework/event/EventComponent.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using namespace framework;
using framework_test::NoteRow;

namespace {

class DataTableComponentTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        engine::GameObject* root = engine::GameObject::Create("Framework");
        m_Events = root->AddComponent<EventComponent>();
        m_Tables = root->AddComponent<DataTableComponent>();
        // The '#' line is skipped as a comment. The row splits at tabs into "", "1", "" and "one",
        // and NoteRow takes its id from cell 1 and its note from cell 3.
        const std::string text = "#\tId\tComment\tNote\n\t1\t\tone\n";
        m_Files["Assets/ZIVAvav/DataTable/Note.txt"] = std::vector<uint8_t>(text.begin(), text.end());
        // Id 2 appears twice on purpose, so reading this file has to fail.
        m_Files["Assets/ZIVAvav/DataTable/Note.bytes"] = NoteRow::Records({{2, "two"}, {2, "again"}});
        // The first callback is left null here. The second returns nullopt for a path that is not
        // in the map.
        m_Tables->SetAssetSource({nullptr, [this](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                                      auto it = m_Files.find(std::string(p));
                                      if (it == m_Files.end()) return std::nullopt;
                                      return it->second;
                                  }});
        m_Events->Subscribe(LoadDataTableSuccessEventArgs::EventId(), m_OnSuccess);
        m_Events->Subscribe(LoadDataTableFailureEventArgs::EventId(), m_OnFailure);
    }

    EventComponent* m_Events = nullptr;
    DataTableComponent* m_Tables = nullptr;
    std::map<std::string, std::vector<uint8_t>> m_Files;
    std::vector<std::string> m_Heard;
    std::vector<const void*> m_UserData;
    // The cast relies on the handler being subscribed under the matching event id in SetUp.
    EventHandler m_OnSuccess{[this](const void*, const GameEventArgs& e) {
        const auto& s = static_cast<const LoadDataTableSuccessEventArgs&>(e);
        m_Heard.push_back("success " + s.DataTableAssetName);
        m_UserData.push_back(s.UserData);
    }};
    EventHandler m_OnFailure{[this](const void*, const GameEventArgs& e) {
        const auto& f = static_cast<const LoadDataTableFailureEventArgs&>(e);
        m_Heard.push_back("failure " + f.DataTableAssetName);
        m_UserData.push_back(f.UserData);
    }};
};

TEST_F(DataTableComponentTest, ReadsReportThroughQueuedEvents) {
    EXPECT_EQ(GameEntry::GetComponent<DataTableComponent>(), m_Tables);
    // Only the address matters: it is the user data that the events must hand back.
    const int requester = 0;
    DataTable<NoteRow>* text = m_Tables->CreateDataTable<NoteRow>();
    DataTable<NoteRow>* binary = m_Tables->CreateDataTable<NoteRow>("Bin");
    log.ExpectError("already used");
    m_Tables->ReadData(*text, "Assets/ZIVAvav/DataTable/Note.txt", &requester);
    m_Tables->ReadData(*binary, "Assets/ZIVAvav/DataTable/Note.bytes", &requester);
    EXPECT_EQ(text->GetDataRow(1)->Note(), "one") << "the rows are there when the call returns";
    EXPECT_TRUE(m_Heard.empty()) << "the outcome is heard at the next update, not inside the call";
    Step();
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"success Assets/ZIVAvav/DataTable/Note.txt",
                                                 "failure Assets/ZIVAvav/DataTable/Note.bytes"}));
    // Both outcomes carry the pointer, the failure as well as the success.
    EXPECT_EQ(m_UserData, (std::vector<const void*>{&requester, &requester}));
    EXPECT_EQ(binary->Count(), 0) << "a repeated id leaves nothing behind";
}

TEST_F(DataTableComponentTest, ARefusedLoadIsHeardLikeAnyFailure) {
    const int requester = 0;
    log.ExpectError("name is refused");
    // No table or file is involved: the caller supplies the reason, and the failure still reaches
    // listeners at the next update and the log exactly once.
    m_Tables->ReportFailure("Assets/ZIVAvav/DataTable/Bad_A_B.txt", "name is refused", &requester);
    Step();
    EXPECT_EQ(m_Heard, std::vector<std::string>{"failure Assets/ZIVAvav/DataTable/Bad_A_B.txt"});
    EXPECT_EQ(log.Count("name is refused", engine::LogLevel::Error), 1);
}

} // namespace
