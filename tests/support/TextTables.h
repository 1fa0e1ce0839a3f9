#pragma once
// Data tables filled from text in the tests.
#include <gtest/gtest.h>

#include <string_view>

#include "framework/datatable/DataTableComponent.h"

namespace testing_support {

// Fills the unnamed table of row kind T from text rows (the text-table form, tab-separated),
// creating it when missing; a parse problem fails the test with its message.
template <class T> framework::DataTable<T>* FillTable(framework::DataTableComponent& tables, std::string_view text) {
    auto* table = tables.GetDataTable<T>();
    if (!table) table = tables.CreateDataTable<T>();
    table->RemoveAllDataRows();
    framework::DataReadProblem problem;
    EXPECT_TRUE(table->ParseData(text, nullptr, problem)) << problem.Message;
    return table;
}

} // namespace testing_support
