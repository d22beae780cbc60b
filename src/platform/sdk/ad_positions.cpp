/*
 * Turns the position enums of the two ad networks into text, one overload per enum, so the
 * argument's type picks the table. The results are string literals, which callers may keep and
 * must not free.
 */
#include "platform/sdk/direct_ads.h"
#include "platform/sdk/mediation_ads.h"

namespace sdk {

const char* ToString(MaxAdPosition p) {
  switch (p) {
    case MaxAdPosition::TopLeft:
      return "TopLeft";
    case MaxAdPosition::TopCenter:
      return "TopCenter";
    case MaxAdPosition::TopRight:
      return "TopRight";
    case MaxAdPosition::Centered:
      return "Centered";
    case MaxAdPosition::CenterLeft:
      return "CenterLeft";
    case MaxAdPosition::CenterRight:
      return "CenterRight";
    case MaxAdPosition::BottomLeft:
      return "BottomLeft";
    case MaxAdPosition::BottomCenter:
      return "BottomCenter";
    case MaxAdPosition::BottomRight:
      return "BottomRight";
  }
  // Reached only when no case matches, such as for an out-of-range integer cast to the enum.
  return "Centered";
}

const char* ToString(AdmobAdPosition p) {
  switch (p) {
    case AdmobAdPosition::Top:
      return "Top";
    case AdmobAdPosition::Bottom:
      return "Bottom";
    case AdmobAdPosition::TopLeft:
      return "TopLeft";
    case AdmobAdPosition::TopRight:
      return "TopRight";
    case AdmobAdPosition::BottomLeft:
      return "BottomLeft";
    case AdmobAdPosition::BottomRight:
      return "BottomRight";
    case AdmobAdPosition::Center:
      return "Center";
  }
  // The enumerators run from 0 to 6, so a stored 7 cast to this type ends here.
  return "Center";
}

}  // namespace sdk
