// The drawing file's groups read by its one rule: a group code is a whole number whatever
// blanks stand around it, a value is a number only as the drawing writes numbers.
#include "platform/drawing_records.h"

#include <gtest/gtest.h>

namespace kal {
namespace {

TEST(DxfGroups, CodesAndNumbersAreReadByTheDrawingsRule) {
  struct Code {
    const char* line;
    std::optional<int> code;
  };
  for (const Code& c : {Code{"  0", 0}, Code{"0", 0}, Code{" 10", 10}, Code{"10 ", 10}, Code{"370", 370},
                        Code{"1001", 1001}, Code{"", std::nullopt}, Code{"AcDbLine", std::nullopt},
                        Code{"1.0", std::nullopt}, Code{"-1", std::nullopt}, Code{"10000", std::nullopt}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(records::dxf_group_code(c.line), c.code);
  }
  struct Number {
    const char* value;
    std::optional<double> number;
  };
  for (const Number& n :
       {Number{" 200 ", 200}, Number{"10", 10}, Number{" .5 ", 0.5}, Number{"-1.5", -1.5},
        Number{"1.5E+02", 150}, Number{"1e1", 10}, Number{"-2.5e-1", -0.25}, Number{"1D2", 100},
        Number{"1E400", std::nullopt}, Number{"12abc", std::nullopt}, Number{"1,5", std::nullopt},
        Number{"E5", std::nullopt}, Number{"1E", std::nullopt}, Number{"1.0.0", std::nullopt}}) {
    SCOPED_TRACE(n.value);
    EXPECT_EQ(records::dxf_number_value(n.value), n.number);
  }
  // The table's kinds: a layer holds a name, a TEXT's group 1 a text, 10 a number.
  EXPECT_EQ(&records::dxf_group_layout(8), &records::kDxfNameGroup);
  EXPECT_EQ(&records::dxf_group_layout(1), &records::kDxfTextGroup);
  EXPECT_EQ(&records::dxf_group_layout(10), &records::kDxfNumberGroup);
  EXPECT_EQ(&records::dxf_group_layout(70), &records::kDxfIntegerGroup);
  EXPECT_EQ(&records::dxf_group_layout(0), &records::kDxfKindGroup);
}

}  // namespace
}  // namespace kal
