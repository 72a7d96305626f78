#pragma once
// The resize rule a control carries in its "Tag" property: how much of its
// container's change of width and height goes into its left edge, top
// edge, width and height, as "left,top,width,height", each a number or a
// fraction ("1/3,0,2/3,1"). Missing factors are 0; a fifth item is ignored.
#include <QString>
#include <optional>

namespace tenvik::program {

struct TagFactors {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The factors of `tag`; none for more than five items, a divisor of 0 or
// an item that is not a number (the failure's text in `failure`).
std::optional<TagFactors> ParseTagFactors(const QString& tag, QString* failure = nullptr);

}  // namespace tenvik::program
