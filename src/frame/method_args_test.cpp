// The arguments of a main-control call are put in the order of the method's
// description: a put of another type or direction than the description has
// at its place, one too many, or a call with arguments missing is refused
// before anything is sent.
#include <gtest/gtest.h>

#include <stdexcept>

#include "contract/classes/main_control.h"
#include "frame/main_control.h"

namespace zurav::frame::test {
namespace {

namespace mc = contract::main_control;

TEST(MethodArgs, AListInTheDescriptionsOrderIsComplete) {
  MethodArgs args(mc::SetEmbDesignSizes);
  args.text("Sheet").i4(3).i4(1).i4(1);
  for (int i = 0; i < 7; ++i) args.r8(1.5);
  args.i2(1).r8(2.0).text("2009-3-7").text("");
  EXPECT_EQ(args.complete().size(), 15u);

  // A reader: the key and the key values by reference, outputs left out or
  // given as variants.
  BSTR key = nullptr;
  int32_t resource = 0, revision = 0;
  VARIANT date;
  VariantInit(&date);
  MethodArgs reader(mc::GetDesignRevision);
  reader.out_text(&key).out_i4(&resource).out_i4(&revision);
  for (int i = 0; i < 9; ++i) reader.omitted();
  reader.out_variant(&date).omitted();
  EXPECT_EQ(reader.complete().size(), 14u);
}

TEST(MethodArgs, APutThatIsNotTheDescriptionsIsRefused) {
  struct Case {
    const char* name;
    const contract::MemberDesc& method;
    void (*put)(MethodArgs&);
  };
  const Case cases[] = {
      {"an int32 where the description has a double", mc::SetEmbDesignSizes,
       [](MethodArgs& a) { a.text("Sheet").i4(3).i4(1).i4(1).i4(5); }},
      {"a value where the description has an output", mc::GetDatabaseID,
       [](MethodArgs& a) { a.i4(5); }},
      {"one argument too many", mc::SetEmbDesignSizes,
       [](MethodArgs& a) {
         a.text("Sheet").i4(3).i4(1).i4(1);
         for (int i = 0; i < 7; ++i) a.r8(1);
         a.i2(1).r8(2).text("").text("").i4(0);
       }},
      {"an output where the description has a value", mc::SetEmbDesignSizes,
       [](MethodArgs& a) {
         int32_t n = 0;
         a.out_i4(&n);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MethodArgs args(c.method);
    EXPECT_THROW(c.put(args), std::logic_error);
  }
}

TEST(MethodArgs, ACallWithArgumentsMissingIsRefused) {
  MethodArgs args(mc::SetEmbDesignStyle);
  args.text("Sheet").i4(3).i4(1).i4(1);
  EXPECT_THROW(args.complete(), std::logic_error);
  args.text("BOX");
  EXPECT_EQ(args.complete().size(), 5u);
}

}  // namespace
}  // namespace zurav::frame::test
