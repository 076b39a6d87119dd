#include "web/page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/colours.h"
#include "board/label_room.h"
#include "board/layout.h"
#include "web/html_text.h"
#include "web/texts.h"
#include "web/web_assets.h"

namespace web {
namespace {

namespace layout = board::layout;

// Tahoma's OS/2 winAscent and winDescent per 2048 units: the board's line height (ascent and
// descent each scaled and rounded), so that texts sit where the window draws them.
constexpr int kUnitsPerEm = 2048;
constexpr int kWinAscent = 2049;
constexpr int kWinDescent = 423;

int scaleRounded(int value, int numerator, int denominator) {
    return (2 * value * numerator + denominator) / (2 * denominator);
}

int lineHeight(int fontPx) {
    return scaleRounded(fontPx, kWinAscent, kUnitsPerEm) + scaleRounded(fontPx, kWinDescent, kUnitsPerEm);
}

// The browser sets a line's baseline by the face's typographic metrics (the faces ask for
// them), which put it higher in the line than the board's ascent does. How far each label's
// box goes down so that its first baseline falls where the board draws it.
constexpr int kTypoAscent = 1566;
constexpr int kTypoDescent = 423;

double baselineCorrection(int fontPx) {
    const double boardBaseline = scaleRounded(fontPx, kWinAscent, kUnitsPerEm);
    const double pageBaseline = lineHeight(fontPx) / 2.0 + (kTypoAscent - kTypoDescent) * fontPx / (2.0 * kUnitsPerEm);
    return boardBaseline - pageBaseline;
}

void appendColour(std::string& out, const std::optional<board::Rgb>& rgb, const char* systemColour) {
    if (!rgb) {
        out.append(systemColour);
        return;
    }
    out.append("rgb(");
    appendInteger(out, rgb->red);
    out.push_back(',');
    appendInteger(out, rgb->green);
    out.push_back(',');
    appendInteger(out, rgb->blue);
    out.push_back(')');
}

void appendPx(std::string& out, const char* property, int value) {
    out.append(property).append(":");
    appendInteger(out, value);
    out.append("px;");
}

void appendPxValue(std::string& out, const char* property, double value) {
    out.append(property).append(":");
    appendDouble(out, value);
    out.append("px;");
}

// Each panel's labels in the order the window stacks them: later ones (further right) over
// earlier ones.
std::vector<const layout::LabelSpec*> labelsOf(const layout::PanelSpec& panel) {
    std::vector<const layout::LabelSpec*> labels;
    for (const layout::LabelSpec& row : layout::boardLabels()) {
        if (std::strcmp(row.panel, panel.name) == 0) labels.push_back(&row);
    }
    std::stable_sort(labels.begin(), labels.end(),
                     [](const layout::LabelSpec* a, const layout::LabelSpec* b) { return a->left < b->left; });
    return labels;
}

bool isReceiving(const layout::LabelSpec& label) {
    const auto receiving = layout::receivingLabels();
    return std::any_of(receiving.begin(), receiving.end(),
                       [&](const char* name) { return std::strcmp(name, label.name) == 0; });
}

}  // namespace

std::string pageHtml(const std::string& assetQuery) {
    std::string out;
    out.reserve(8192);
    out.append(
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Монитор</title>\n<link rel=\"stylesheet\" href=\"/board.css");
    out.append(assetQuery);
    out.append("\">\n<script src=\"/board.js");
    out.append(assetQuery);
    out.append("\" defer></script>\n</head>\n<body>\n<div id=\"stage\">\n<div id=\"board\">\n");
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        out.append("<div class=\"panel\" id=\"").append(panel.name).append("\">");
        for (const layout::LabelSpec* label : labelsOf(panel)) {
            out.append("<div class=\"label").append(label->bold ? " bold" : "").append("\" id=\"");
            out.append(label->name).append("\"");
            if (isReceiving(*label)) {
                // The room a long figure may take before the script draws it smaller, as the board does.
                out.append(" data-room=\"");
                appendInteger(out, layout::roomWidth(*label));
                out.append("\"");
            }
            out.append(">");
            appendHtmlText(out, label->caption);
            out.append("</div>");
        }
        out.append("</div>\n");
    }
    out.append("</div>\n<div id=\"status\"></div>\n<a id=\"today-shift\" href=\"/shift");
    out.append(assetQuery);
    out.append(
        "\">Смена сегодня</a>\n<div id=\"banner\" role=\"alert\" hidden></div>\n</div>\n"
        "</body>\n</html>\n");
    return out;
}

std::string boardCss(const std::string& assetQuery, bool servesFonts) {
    std::string out;
    out.reserve(16384);
    if (servesFonts) {
        for (const auto& [file, weight] : {std::pair{"tahoma.ttf", "normal"}, std::pair{"tahomabd.ttf", "bold"}}) {
            out.append("@font-face{font-family:\"Uchet Tahoma\";src:url(\"/fonts/").append(file).append(assetQuery);
            out.append("\") format(\"truetype\");font-weight:").append(weight).append(";}\n");
        }
    }
    out.append(baseStyle());
    out.append("#board{");
    appendPx(out, "width", layout::kBoardWidth);
    appendPx(out, "height", layout::kBoardHeight);
    out.append("background:");
    appendColour(out, board::fixedColour(layout::Fill::ButtonFace), "ButtonFace");
    out.append(";}\n#stage{");
    appendPx(out, "width", layout::kBoardWidth);
    appendPx(out, "height", layout::kBoardHeight + kStatusLineHeight);
    out.append("}\n#status{");
    appendPx(out, "height", kStatusLineHeight);
    appendPx(out, "line-height", kStatusLineHeight);
    out.append("}\n");
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        out.append("#").append(panel.name).append("{");
        appendPx(out, "left", panel.left);
        appendPx(out, "top", panel.top);
        appendPx(out, "width", panel.width);
        appendPx(out, "height", panel.height);
        out.append("background:");
        appendColour(out, board::fixedColour(panel.fill), "ButtonFace");
        out.append(";}\n");
        for (const layout::LabelSpec* label : labelsOf(panel)) {
            out.append("#").append(label->name).append("{");
            // Offsets in the table count the panel's bevel; the page's box starts inside it.
            appendPx(out, "left", label->left - 1);
            appendPx(out, "top", label->top - 1);
            appendPx(out, "font-size", label->fontPx);
            // The text goes down by the correction inside a box of the board's size: a one-line
            // label by padding of twice it over a line as much shorter (the line's middle moves
            // half as far), a word-wrapped one, whose height the table gives, by padding alone.
            const double correction = servesFonts ? baselineCorrection(label->fontPx) : 0.0;
            if (label->wordWrap) {
                appendPx(out, "max-width", label->width);
                out.append("white-space:normal;");
                appendPx(out, "line-height", lineHeight(label->fontPx));
                appendPxValue(out, "padding-top", correction);
                appendPxValue(out, "height", label->height - correction);
            } else {
                appendPxValue(out, "padding-top", 2 * correction);
                appendPxValue(out, "line-height", lineHeight(label->fontPx) - 2 * correction);
            }
            if (label->bold) out.append("font-weight:bold;");
            if (label->centred) out.append("text-align:center;");
            out.append("color:");
            appendColour(out, board::fixedColour(label->ink), "ButtonText");
            out.append(";background:");
            appendColour(out, board::fixedColour(panel.fill), "ButtonFace");
            out.append(";}\n");
        }
    }
    return out;
}

const std::string& boardScript() {
    static const std::string kScript = scriptText();
    return kScript;
}

}  // namespace web
