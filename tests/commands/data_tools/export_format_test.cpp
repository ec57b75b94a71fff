/*
 * Checks how exported values become text, first cell by cell and then as whole CSV and JSON
 * documents. Each cell is turned into plain text by its type; CSV then guards text that a
 * spreadsheet could run as a formula and quotes where needed, while JSON keeps numbers as numbers.
 * The rows are built by hand as column names followed by cells in the same order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/data_tools/export_format.h"

namespace vantory::data_tools {
namespace {

TEST(ExportFormat, CellTexts) {
  struct Case {
    Cell cell;
    std::string text;
  } cases[] = {
      {std::monostate{}, ""},
      {int64_t{-5}, "-5"},
      {2.0, "2"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {1e20, "100000000000000000000"},
      {-123.456, "-123.456"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::string("text, \"as is\""), "text, \"as is\""},
      {Blob{3}, "<blob 3 bytes>"},
  };
  for (const auto& c : cases) EXPECT_EQ(sql_value_to_text(c.cell), c.text);

  EXPECT_EQ(csv_cell("plain"), "plain");
  EXPECT_EQ(csv_cell(""), "");
  EXPECT_EQ(csv_cell("a,b"), "\"a,b\"");
  EXPECT_EQ(csv_cell("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csv_cell("two\nlines\r"), "\"two\nlines\r\"");
}

// The guard goes by the type of the cell, not its look: the integer -5 stays -5, while the text
// "-5" becomes '-5.
TEST(ExportFormat, CsvGuardsTextAgainstFormulasButNotNumbers) {
  ExportRows data{{"id", "note", "duration", "rate"},
                  {{std::string("a"), std::string("=SUM(A1:A9)"), int64_t{-5}, 3.0},
                   {std::string("b"), std::string("Meeting, \"design\"\nday 2"), std::monostate{}, 0.5},
                   {std::string("c"), std::string("-5"), int64_t{7}, Blob{2}},
                   {std::string("d"), std::string("@cmd"), int64_t{0}, std::string("+1")}}};
  EXPECT_EQ(csv_text(data),
            "id,note,duration,rate\n"
            "a,'=SUM(A1:A9),-5,3\n"
            "b,\"Meeting, \"\"design\"\"\nday 2\",,0.5\n"
            "c,'-5,7,<blob 2 bytes>\n"
            "d,'@cmd,0,'+1\n");
  EXPECT_EQ(csv_text(ExportRows{{"id", "name"}, {}}), "id,name\n");
  // A leading tab is guarded as well, but an equals sign further in is harmless to the guard and
  // stays.
  EXPECT_EQ(guard_formula("\tx"), "'\tx");
  EXPECT_EQ(guard_formula("a=b"), "a=b");
}

// JSON has no infinity, so it becomes null, and 3.0 keeps its fraction here although CSV writes 3.
TEST(ExportFormat, JsonIsPrettyWithKeysInByteOrder) {
  ExportRows data{{"id", "created_at", "rate", "gap", "raw", "note"},
                  {{std::string("e1"), std::string("2026-01-01"), 3.0, std::numeric_limits<double>::infinity(), Blob{4},
                    std::string("line\n\"q\"")}}};
  EXPECT_EQ(json_text(data),
            "[\n"
            "  {\n"
            "    \"created_at\": \"2026-01-01\",\n"
            "    \"gap\": null,\n"
            "    \"id\": \"e1\",\n"
            "    \"note\": \"line\\n\\\"q\\\"\",\n"
            "    \"rate\": 3.0,\n"
            "    \"raw\": \"<blob 4 bytes>\"\n"
            "  }\n"
            "]");
  EXPECT_EQ(json_text(ExportRows{{"id"}, {}}), "[]");
}

}  // namespace
}  // namespace vantory::data_tools
