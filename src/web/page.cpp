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

int ScaleRounded(int value, int numerator, int denominator) {
    return (2 * value * numerator + denominator) / (2 * denominator);
}

int LineHeight(int fontPx) {
    return ScaleRounded(fontPx, kWinAscent, kUnitsPerEm) + ScaleRounded(fontPx, kWinDescent, kUnitsPerEm);
}

// The browser sets a line's baseline by the face's typographic metrics (the faces ask for
// them), which put it higher in the line than the board's ascent does. How far each label's
// box goes down so that its first baseline falls where the board draws it.
constexpr int kTypoAscent = 1566;
constexpr int kTypoDescent = 423;

double BaselineCorrection(int fontPx) {
    const double boardBaseline = ScaleRounded(fontPx, kWinAscent, kUnitsPerEm);
    const double pageBaseline =
        LineHeight(fontPx) / 2.0 + (kTypoAscent - kTypoDescent) * fontPx / (2.0 * kUnitsPerEm);
    return boardBaseline - pageBaseline;
}

void AppendColour(std::string& out, const std::optional<board::Rgb>& rgb, const char* systemColour) {
    if (!rgb) {
        out.append(systemColour);
        return;
    }
    out.append("rgb(");
    AppendInteger(out, rgb->red);
    out.push_back(',');
    AppendInteger(out, rgb->green);
    out.push_back(',');
    AppendInteger(out, rgb->blue);
    out.push_back(')');
}

void AppendPx(std::string& out, const char* property, int value) {
    out.append(property).append(":");
    AppendInteger(out, value);
    out.append("px;");
}

void AppendPxValue(std::string& out, const char* property, double value) {
    out.append(property).append(":");
    AppendDouble(out, value);
    out.append("px;");
}

// Each panel's labels in the order the window stacks them: later ones (further right) over
// earlier ones.
std::vector<const layout::LabelSpec*> LabelsOf(const layout::PanelSpec& panel) {
    std::vector<const layout::LabelSpec*> labels;
    for (const layout::LabelSpec& row : layout::boardLabels()) {
        if (std::strcmp(row.panel, panel.name) == 0) labels.push_back(&row);
    }
    std::stable_sort(labels.begin(), labels.end(),
                     [](const layout::LabelSpec* a, const layout::LabelSpec* b) { return a->left < b->left; });
    return labels;
}

bool IsReceiving(const layout::LabelSpec& label) {
    const auto receiving = layout::receivingLabels();
    return std::any_of(receiving.begin(), receiving.end(),
                       [&](const char* name) { return std::strcmp(name, label.name) == 0; });
}

}  // namespace

std::string PageHtml(const std::string& assetQuery) {
    std::string out;
    out.reserve(8192);
    out.append("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>Монитор</title>\n<link rel=\"stylesheet\" href=\"/board.css");
    out.append(assetQuery);
    out.append("\">\n<script src=\"/board.js");
    out.append(assetQuery);
    out.append("\" defer></script>\n</head>\n<body>\n<div id=\"stage\">\n<div id=\"board\">\n");
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        out.append("<div class=\"panel\" id=\"").append(panel.name).append("\">");
        for (const layout::LabelSpec* label : LabelsOf(panel)) {
            out.append("<div class=\"label").append(label->bold ? " bold" : "").append("\" id=\"");
            out.append(label->name).append("\"");
            if (IsReceiving(*label)) {
                // The room a long figure may take before the script draws it smaller, as the board does.
                out.append(" data-room=\"");
                AppendInteger(out, layout::roomWidth(*label));
                out.append("\"");
            }
            out.append(">");
            AppendHtmlText(out, label->caption);
            out.append("</div>");
        }
        out.append("</div>\n");
    }
    out.append("</div>\n<div id=\"status\"></div>\n<a id=\"today-shift\" href=\"/shift");
    out.append(assetQuery);
    out.append("\">Смена сегодня</a>\n<div id=\"banner\" role=\"alert\" hidden></div>\n</div>\n"
               "</body>\n</html>\n");
    return out;
}

std::string BoardCss(const std::string& assetQuery, bool servesFonts) {
    std::string out;
    out.reserve(16384);
    if (servesFonts) {
        for (const auto& [file, weight] : {std::pair{"tahoma.ttf", "normal"}, std::pair{"tahomabd.ttf", "bold"}}) {
            out.append("@font-face{font-family:\"Uchet Tahoma\";src:url(\"/fonts/").append(file).append(assetQuery);
            out.append("\") format(\"truetype\");font-weight:").append(weight).append(";}\n");
        }
    }
    out.append(BaseStyle());
    out.append("#board{");
    AppendPx(out, "width", layout::kBoardWidth);
    AppendPx(out, "height", layout::kBoardHeight);
    out.append("background:");
    AppendColour(out, board::fixedColour(layout::Fill::ButtonFace), "ButtonFace");
    out.append(";}\n#stage{");
    AppendPx(out, "width", layout::kBoardWidth);
    AppendPx(out, "height", layout::kBoardHeight + kStatusLineHeight);
    out.append("}\n#status{");
    AppendPx(out, "height", kStatusLineHeight);
    AppendPx(out, "line-height", kStatusLineHeight);
    out.append("}\n");
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        out.append("#").append(panel.name).append("{");
        AppendPx(out, "left", panel.left);
        AppendPx(out, "top", panel.top);
        AppendPx(out, "width", panel.width);
        AppendPx(out, "height", panel.height);
        out.append("background:");
        AppendColour(out, board::fixedColour(panel.fill), "ButtonFace");
        out.append(";}\n");
        for (const layout::LabelSpec* label : LabelsOf(panel)) {
            out.append("#").append(label->name).append("{");
            // Offsets in the table count the panel's bevel; the page's box starts inside it.
            AppendPx(out, "left", label->left - 1);
            AppendPx(out, "top", label->top - 1);
            AppendPx(out, "font-size", label->fontPx);
            // The text goes down by the correction inside a box of the board's size: a one-line
            // label by padding of twice it over a line as much shorter (the line's middle moves
            // half as far), a word-wrapped one, whose height the table gives, by padding alone.
            const double correction = servesFonts ? BaselineCorrection(label->fontPx) : 0.0;
            if (label->wordWrap) {
                AppendPx(out, "max-width", label->width);
                out.append("white-space:normal;");
                AppendPx(out, "line-height", LineHeight(label->fontPx));
                AppendPxValue(out, "padding-top", correction);
                AppendPxValue(out, "height", label->height - correction);
            } else {
                AppendPxValue(out, "padding-top", 2 * correction);
                AppendPxValue(out, "line-height", LineHeight(label->fontPx) - 2 * correction);
            }
            if (label->bold) out.append("font-weight:bold;");
            if (label->centred) out.append("text-align:center;");
            out.append("color:");
            AppendColour(out, board::fixedColour(label->ink), "ButtonText");
            out.append(";background:");
            AppendColour(out, board::fixedColour(panel.fill), "ButtonFace");
            out.append(";}\n");
        }
    }
    return out;
}

const std::string& BoardScript() {
    static const std::string script = ScriptText();
    return script;
}

}  // namespace web
