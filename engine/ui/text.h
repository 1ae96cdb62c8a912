// engine/ui/text.h — a text over a rectangle.
#pragma once
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

/// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

/// The renderer lays the string out in the rectangle with these settings; `color` is its colour.
class Text : public Graphic {
public:
    std::string text;
    /// A font resource name or path; empty for the default font.
    std::string font;
    /// In canvas units.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    float lineSpacing = 1;
    bool richText = true;
};

} // namespace engine
