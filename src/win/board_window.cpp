#include "win/board_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/colours.h"
#include "board/label_room.h"
#include "board/label_text.h"
#include "board/layout.h"
#include "board/title_notices.h"
#include "core/journal.h"
#include "stats/window_texts.h"
#include "win/error_boxes.h"
#include "win/wide_text.h"

namespace win {
namespace {

namespace layout = board::layout;

constexpr const wchar_t* kBoardClass = L"uchetBoard";
constexpr const wchar_t* kTimesClass = L"uchetTimes";
constexpr const wchar_t* kFace = L"Tahoma";
constexpr UINT_PTR kPassTimer = 1;
constexpr UINT_PTR kNoticeTimer = 2;
constexpr UINT kPassIntervalMs = 60000;
constexpr UINT kErrorBoxClosed = WM_APP + 1;
constexpr UINT kNRefresh = 101;
constexpr UINT kNTime = 102;
constexpr UINT kNExit = 103;
constexpr int kIconResource = 1;

COLORREF colourRef(const board::Rgb& rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

COLORREF fillColour(layout::Fill fill) {
    if (const auto rgb = board::fixedColour(fill)) return colourRef(*rgb);
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF inkColour(layout::Ink ink) {
    if (const auto rgb = board::fixedColour(ink)) return colourRef(*rgb);
    return GetSysColor(COLOR_WINDOWTEXT);
}

// The board's faces, each made at its first use and kept until the window goes, with a memory
// DC to measure texts in.
class Fonts {
public:
    Fonts() : dc_(CreateCompatibleDC(nullptr)) {}
    ~Fonts() { clear(); }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A face whose em is exactly `px` pixels.
    HFONT font(int px, bool bold) {
        auto found = fonts_.find({px, bold});
        if (found != fonts_.end()) return found->second;
        const HFONT made = CreateFontW(-px, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFace);
        return fonts_.emplace(std::make_pair(px, bold), made).first->second;
    }
    int advance(const std::wstring& text, int px, bool bold) {
        SelectObject(dc_, font(px, bold));
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // Ascent and descent as the desktop's text metric has them (the face's winAscent and
    // winDescent); a line is their sum high.
    TEXTMETRICW metric(int px, bool bold) {
        SelectObject(dc_, font(px, bold));
        TEXTMETRICW metric{};
        GetTextMetricsW(dc_, &metric);
        return metric;
    }
    void clear() {
        if (dc_) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        for (auto& [key, font] : fonts_) DeleteObject(font);
        fonts_.clear();
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_;
    std::map<std::pair<int, bool>, HFONT> fonts_;
};

// One text on the board: its box sizes itself to its text (left edge fixed), as BoardLabel
// does on Linux, by the same rules (src/board/label_text.h).
struct Label {
    const layout::LabelSpec* layoutEntry = nullptr;
    RECT panel{};       // its panel in the window
    int roomWidth = 0;  // the pass's figures: the widest the text may be drawn
    bool keepsBox = false;
    bool boxKept = false;
    COLORREF fill = 0;
    COLORREF styleInk = 0;
    COLORREF ink = 0;
    std::string text;
    std::vector<std::wstring> lines;
    int drawnPx = 0;
    int width = 0;
    int height = 0;
    int ascent = 0;
    int lineHeight = 0;
};

struct Times {
    HWND window = nullptr;
    HWND editFrom = nullptr;
    HWND editTo = nullptr;
    HFONT font = nullptr;
    HBRUSH face = nullptr;
    bool placed = false;
};

std::string windowText(HWND window) {
    if (!window) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return utf8Text(text);
}

// The pass reads the dialog's texts as they stand, partial or empty; a dialog gone (only at
// shut-down) reads as empty texts.
class DialogTexts final : public stats::WindowTextSource {
public:
    explicit DialogTexts(const Times& times) : times_(times) {}
    std::string fromText() const override { return windowText(times_.editFrom); }
    std::string toText() const override { return windowText(times_.editTo); }

private:
    const Times& times_;
};

struct BoardState {
    explicit BoardState(BoardSetup given)
        : setup(std::move(given)),
          passes("uchet", *setup.clock, setup.settings),
          title(layout::labelNamed(board::kTitleLabel).caption),
          texts(times) {}

    BoardSetup setup;
    engine::BoardPasses passes;
    board::TitleNotices title;
    Fonts fonts;
    std::vector<Label> labels;  // each panel's in drawing order, panel by panel
    Times times;
    DialogTexts texts;
    HWND window = nullptr;
    HMENU menu = nullptr;
    HBRUSH highlight = nullptr;
    HBRUSH shadow = nullptr;
    std::map<COLORREF, HBRUSH> fills;
    std::unique_ptr<ErrorBox> errorBox;
    bool startUpEnded = false;
    bool noticesTurning = false;
    std::optional<uchet::LocalDateTime> lastPass;
};

BoardState& stateOf(HWND window) { return *reinterpret_cast<BoardState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

HBRUSH fillBrush(BoardState& state, COLORREF colour) {
    auto found = state.fills.find(colour);
    if (found == state.fills.end()) found = state.fills.emplace(colour, CreateSolidBrush(colour)).first;
    return found->second;
}

// --- labels ---------------------------------------------------------------------------------

std::vector<std::string> brokenLines(BoardState& state, const Label& label, const std::string& text) {
    if (!label.layoutEntry->wordWrap) return {text};
    const int width = label.boxKept ? label.width : label.layoutEntry->width;
    return board::wrapAtBlanks(text, width, [&](const std::string& line) {
        return state.fonts.advance(wideText(line), label.layoutEntry->fontPx, label.layoutEntry->bold);
    });
}

void layOut(BoardState& state, Label& label) {
    const layout::LabelSpec& layoutEntry = *label.layoutEntry;
    const std::vector<std::string> lines = brokenLines(state, label, label.text);
    label.lines.clear();
    for (const std::string& line : lines) label.lines.push_back(wideText(line));
    if (label.boxKept) return;
    int width = 0;
    for (const std::wstring& line : label.lines)
        width = std::max(width, state.fonts.advance(line, layoutEntry.fontPx, layoutEntry.bold));
    label.drawnPx = layoutEntry.fontPx;
    if (!layoutEntry.wordWrap && label.roomWidth > 0 && width > label.roomWidth) {
        label.drawnPx = board::fittingPixelSize(label.text, layoutEntry.fontPx, label.roomWidth,
                                                [&](const std::string& text, int px) {
                                                    return state.fonts.advance(wideText(text), px, layoutEntry.bold);
                                                });
        width = state.fonts.advance(wideText(label.text), label.drawnPx, layoutEntry.bold);
    }
    label.width = width;
    label.height = label.lineHeight * static_cast<int>(label.lines.size());
}

bool fitsBox(BoardState& state, const Label& label, const std::string& text) {
    const std::vector<std::string> lines = brokenLines(state, label, text);
    if (static_cast<int>(lines.size()) * label.lineHeight > label.height) return false;
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return state.fonts.advance(wideText(line), label.layoutEntry->fontPx, label.layoutEntry->bold) <= label.width;
    });
}

Label* labelNamed(BoardState& state, std::string_view name) {
    for (Label& label : state.labels) {
        if (name == label.layoutEntry->name) return &label;
    }
    return nullptr;
}

void setLabelText(BoardState& state, Label& label, std::string text) {
    label.text = std::move(text);
    layOut(state, label);
    InvalidateRect(state.window, &label.panel, FALSE);
}

class LabelWriter final : public stats::LabelSink {
public:
    explicit LabelWriter(BoardState& state) : state_(state) {}
    void setLabelText(std::string_view labelName, std::string_view text) override {
        Label* label = labelNamed(state_, labelName);
        if (!label) throw std::invalid_argument("The board has no label " + std::string(labelName));
        win::setLabelText(state_, *label, std::string(text));
    }

private:
    BoardState& state_;
};

void buildLabels(BoardState& state) {
    std::vector<const layout::LabelSpec*> rows;
    for (const layout::LabelSpec& row : layout::boardLabels()) rows.push_back(&row);
    // Drawn later is drawn over: a label to the right covers a long text of its left
    // neighbour, and the sum payable the lowest rows of the caption above it.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const layout::LabelSpec* a, const layout::LabelSpec* b) { return a->left < b->left; });
    const auto receiving = layout::receivingLabels();
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        for (const layout::LabelSpec* row : rows) {
            if (std::strcmp(row->panel, panel.name) != 0) continue;
            Label label;
            label.layoutEntry = row;
            label.panel = {panel.left, panel.top, panel.left + panel.width, panel.top + panel.height};
            if (std::any_of(receiving.begin(), receiving.end(),
                            [row](const char* name) { return std::strcmp(name, row->name) == 0; }))
                label.roomWidth = layout::roomWidth(*row);
            label.keepsBox = std::strcmp(row->name, board::kTitleLabel) == 0;
            label.fill = fillColour(panel.fill);
            label.styleInk = label.ink = inkColour(row->ink);
            const TEXTMETRICW metric = state.fonts.metric(row->fontPx, row->bold);
            label.ascent = metric.tmAscent;
            label.lineHeight = metric.tmAscent + metric.tmDescent;
            label.text = row->caption;
            layOut(state, label);
            label.boxKept = label.keepsBox;
            state.labels.push_back(std::move(label));
        }
    }
}

// --- test read-back --------------------------------------------------------------------------

std::string instantText(const uchet::LocalDateTime& at) {
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", at.time.millisecond);
    return uchet::journalTime(at) + millis;
}

// What the board shows, for a test's eyes: one line each, fields apart by TABs, "end" last.
//   window  LEFT TOP WIDTH HEIGHT shown|hidden        (the outer rectangle)
//   dialog  shown|hidden LEFT TOP CLIENT-WIDTH CLIENT-HEIGHT, then from TEXT and to TEXT
//   errorbox MESSAGE   (empty while none waits)
//   pass    INSTANT    (the last pass's, "YYYY-MM-DD HH:MM:SS.mmm"; empty before the first)
//   label   NAME TEXT PIXEL-SIZE INK WIDTH              (each of the 53, in drawing order)
void writeDump(BoardState& state) {
    if (!state.setup.dumpTexts) return;
    auto rectText = [](const RECT& r) {
        return std::to_string(r.left) + "\t" + std::to_string(r.top) + "\t" + std::to_string(r.right - r.left) + "\t" +
               std::to_string(r.bottom - r.top);
    };
    std::string text;
    RECT window{};
    GetWindowRect(state.window, &window);
    text += "window\t" + rectText(window) + "\t" + (IsWindowVisible(state.window) ? "shown" : "hidden") + "\n";
    if (state.times.window) {
        RECT dialog{};
        GetWindowRect(state.times.window, &dialog);
        RECT client{};
        GetClientRect(state.times.window, &client);
        text += "dialog\t" + std::string(IsWindowVisible(state.times.window) ? "shown" : "hidden") + "\t" +
                std::to_string(dialog.left) + "\t" + std::to_string(dialog.top) + "\t" + std::to_string(client.right) +
                "\t" + std::to_string(client.bottom) + "\n";
        text += "from\t" + windowText(state.times.editFrom) + "\n";
        text += "to\t" + windowText(state.times.editTo) + "\n";
    }
    text += "errorbox\t" + (state.errorBox->waiting() ? uchet::oneLineText(state.errorBox->message()) : "") + "\n";
    text += "pass\t" + (state.lastPass ? instantText(*state.lastPass) : "") + "\n";
    for (const Label& label : state.labels) {
        char ink[8];
        std::snprintf(ink, sizeof ink, "#%02x%02x%02x", GetRValue(label.ink), GetGValue(label.ink),
                      GetBValue(label.ink));
        text += "label\t" + std::string(label.layoutEntry->name) + "\t" + uchet::oneLineText(label.text) + "\t" +
                std::to_string(label.drawnPx) + "\t" + ink + "\t" + std::to_string(label.width) + "\n";
    }
    text += "end\n";
    const std::filesystem::path file = *state.setup.dumpTexts;
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
    }
    MoveFileExW(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// --- the title, the pass, the error box -------------------------------------------------------

void showTitle(BoardState& state) {
    Label* title = labelNamed(state, board::kTitleLabel);
    const board::TitleNotices::Shown shown =
        state.title.shown([&](const std::string& text) { return fitsBox(state, *title, text); });
    if (shown.turning != state.noticesTurning) {
        if (shown.turning)
            SetTimer(state.window, kNoticeTimer, board::kNoticeTurnMs, nullptr);
        else
            KillTimer(state.window, kNoticeTimer);
        state.noticesTurning = shown.turning;
    }
    title->ink = shown.red ? inkColour(layout::Ink::Red) : title->styleInk;
    setLabelText(state, *title, shown.text);
}

void runPass(BoardState& state) {
    LabelWriter writer(state);
    const engine::PassResult result = state.passes.runPass(writer);
    state.lastPass = result.instant;
    state.title.setNotices(state.passes.notices());
    showTitle(state);
    // Painted now, not when the queue is next empty: the figures stand as soon as the pass ends.
    UpdateWindow(state.window);
    if (const auto error = engine::BoardPasses::errorShown(result)) {
        // The box first (at most one waits; a later error is the journal's and the title's), then
        // one dump: a dump of the failed pass without its box would show a box that never opened.
        state.errorBox->show(*error);
        writeDump(state);
    } else {
        // The tables were read again (a pass in the daily pause reads none): the box of an
        // error that has passed closes by itself, the title and the journal having said it.
        if (result.status == engine::PassStatus::Ok && state.errorBox->waiting()) state.errorBox->close();
        writeDump(state);
    }
}

// TimerTimer: before start-up ended (the start-up error box still waits) it loads the
// reference tables again and closes that box once they are read; afterwards, a pass.
void timerTimer(BoardState& state) {
    if (!state.startUpEnded) {
        if (state.passes.loadAgainDuringStartUp()) state.errorBox->close();
        return;
    }
    runPass(state);
}

// --- the time interval dialog -------------------------------------------------------------------

LRESULT CALLBACK timesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoardState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
            break;
        case WM_CLOSE:  // closing only hides it; it keeps its texts
            ShowWindow(window, SW_HIDE);
            if (state) writeDump(*state);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) return 0;  // Enter and Escape do nothing
            break;
        case WM_CTLCOLORSTATIC:
            if (state) {
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
                SetTextColor(reinterpret_cast<HDC>(wParam), inkColour(layout::Ink::WindowText));
                return reinterpret_cast<LRESULT>(state->times.face);
            }
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void createTimes(BoardState& state, HINSTANCE instance) {
    Times& times = state.times;
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT outer{0, 0, layout::kTimesWidth, layout::kTimesHeight};
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    times.window = CreateWindowExW(kExStyle, kTimesClass, L"Временной интервал", kStyle, 0, 0, outer.right - outer.left,
                                   outer.bottom - outer.top, nullptr, nullptr, instance, &state);
    times.font = state.fonts.font(layout::kFormFontPx, false);
    times.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    for (const layout::LabelSpec& row : layout::timesLabels()) {
        const int width = state.fonts.advance(wideText(row.caption), row.fontPx, row.bold);
        const HWND label = CreateWindowExW(0, L"STATIC", wideText(row.caption).c_str(), WS_CHILD | WS_VISIBLE, row.left,
                                           row.top, width, row.height, times.window, nullptr, instance, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(times.font), FALSE);
    }
    for (const layout::EditSpec& row : layout::timesEdits()) {
        const HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", wideText(row.text).c_str(),
                                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, row.left, row.top,
                                          row.width, row.height, times.window, nullptr, instance, nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(times.font), FALSE);
        SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(row.maxLength), 0);  // typing and pasting alike
        if (std::strcmp(row.name, "EditFrom") == 0) times.editFrom = edit;
        if (std::strcmp(row.name, "EditTo") == 0) times.editTo = edit;
    }
}

// NTimeClick: shows the dialog and brings it to the front; centred on the screen the first time
// (its outer frame), afterwards where it was left.
void nTimeClick(BoardState& state) {
    Times& times = state.times;
    if (!times.window) return;
    if (!times.placed) {
        RECT outer{};
        GetWindowRect(times.window, &outer);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        SetWindowPos(times.window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        times.placed = true;
    }
    ShowWindow(times.window, IsIconic(times.window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(times.window);
    SetFocus(times.editFrom);
    writeDump(state);
}

// --- the monitor window -------------------------------------------------------------------------

// One bevel ring: `topLeft` along the top and left edges, `bottomRight` along the bottom and
// right edges; the top-right corner goes to `bottomRight`, the bottom-left to `topLeft`.
void drawBevel(HDC dc, const RECT& r, HBRUSH topLeft, HBRUSH bottomRight) {
    const RECT top{r.left, r.top, r.right, r.top + 1};
    const RECT left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left + 1, r.bottom - 1, r.right, r.bottom};
    const RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, topLeft);
    FillRect(dc, &left, topLeft);
    FillRect(dc, &bottom, bottomRight);
    FillRect(dc, &right, bottomRight);
}

void drawLabel(BoardState& state, HDC dc, const Label& label) {
    const int left = label.panel.left + label.layoutEntry->left;
    const int top = label.panel.top + label.layoutEntry->top;
    const RECT box{left, top, left + label.width, top + label.height};
    FillRect(dc, &box, fillBrush(state, label.fill));
    SelectObject(dc, state.fonts.font(label.drawnPx, label.layoutEntry->bold));
    SetTextColor(dc, label.ink);
    // A smaller size keeps the baseline of the size the box was made for.
    int baseline = top + label.ascent;
    for (const std::wstring& line : label.lines) {
        const int x =
            label.layoutEntry->centred
                ? (label.width - state.fonts.advance(line, label.layoutEntry->fontPx, label.layoutEntry->bold)) / 2
                : 0;
        TextOutW(dc, left + x, baseline, line.c_str(), static_cast<int>(line.size()));
        baseline += label.lineHeight;
    }
}

void onPaint(BoardState& state) {
    PAINTSTRUCT paint;
    const HDC screen = BeginPaint(state.window, &paint);
    // Drawn off screen and put on it at once, so that a pass's texts never flicker.
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP buffer = CreateCompatibleBitmap(screen, layout::kBoardWidth, layout::kBoardHeight);
    const HGDIOBJ oldBitmap = SelectObject(dc, buffer);
    const HGDIOBJ oldFont = SelectObject(dc, state.fonts.font(layout::kFormFontPx, false));
    const RECT whole{0, 0, layout::kBoardWidth, layout::kBoardHeight};
    FillRect(dc, &whole, fillBrush(state, fillColour(layout::Fill::ButtonFace)));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    std::size_t next = 0;
    for (const layout::PanelSpec& panel : layout::boardPanels()) {
        const RECT r{panel.left, panel.top, panel.left + panel.width, panel.top + panel.height};
        FillRect(dc, &r, fillBrush(state, fillColour(panel.fill)));
        drawBevel(dc, r, state.highlight, state.shadow);
        drawBevel(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, state.shadow, state.highlight);
        // A label never draws outside its panel.
        SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        for (; next < state.labels.size() && std::strcmp(state.labels[next].layoutEntry->panel, panel.name) == 0;
             ++next)
            drawLabel(state, dc, state.labels[next]);
        RestoreDC(dc, -1);
    }
    BitBlt(screen, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, dc, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(buffer);
    DeleteDC(dc);
    EndPaint(state.window, &paint);
}

void onCreate(BoardState& state) {
    // Counts from the moment the window is built; nothing stops or re-times it.
    SetTimer(state.window, kPassTimer, kPassIntervalMs, nullptr);
    state.highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    state.shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    state.menu = CreatePopupMenu();
    AppendMenuW(state.menu, MF_STRING, kNRefresh, L"Обновить данные");
    AppendMenuW(state.menu, MF_STRING, kNTime, L"Временной интервал");
    AppendMenuW(state.menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(state.menu, MF_STRING, kNExit, L"Выход");
    state.errorBox = std::make_unique<ErrorBox>(state.window, kErrorBoxClosed);
    buildLabels(state);
}

// Labels and panels have no menu of their own: a right click anywhere, or the menu key and
// Shift+F10 (at the window's corner), opens the window's. The menu takes the arrow keys,
// Enter and Escape.
void onContextMenu(BoardState& state, LPARAM lParam) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1) {
        RECT window{};
        GetWindowRect(state.window, &window);
        at = {window.left + 8, window.top + 8};
    }
    SetForegroundWindow(state.window);
    TrackPopupMenu(state.menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, state.window, nullptr);
    PostMessageW(state.window, WM_NULL, 0, 0);
}

// The shut-down steps: the error box and the dialog go first, then the window; its going
// (onDestroy) empties the reference lists and ends the message loop.
void shutDown(BoardState& state) {
    state.errorBox->close();
    if (state.times.window) DestroyWindow(state.times.window);
    state.times.window = state.times.editFrom = state.times.editTo = nullptr;
    DestroyWindow(state.window);
}

void onDestroy(BoardState& state) {
    KillTimer(state.window, kPassTimer);
    KillTimer(state.window, kNoticeTimer);
    state.passes.shutDown();  // FormDestroy, before any component goes
    state.errorBox->close();
    DestroyMenu(state.menu);
    for (HBRUSH brush : {state.highlight, state.shadow, state.times.face}) {
        if (brush) DeleteObject(brush);
    }
    for (auto& [colour, brush] : state.fills) DeleteObject(brush);
    state.fills.clear();
    state.fonts.clear();
    PostQuitMessage(0);
}

void onCommand(BoardState& state, UINT item) {
    switch (item) {
        case kNRefresh: timerTimer(state); break;
        case kNTime: nTimeClick(state); break;
        case kNExit: PostMessageW(state.window, WM_CLOSE, 0, 0); break;  // NExitClick closes the window
        default: break;
    }
}

LRESULT CALLBACK boardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* state = reinterpret_cast<BoardState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        state->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return DefWindowProcW(window, message, wParam, lParam);
    BoardState& state = stateOf(window);
    switch (message) {
        case WM_CREATE: onCreate(state); return 0;
        case WM_PAINT: onPaint(state); return 0;
        case WM_ERASEBKGND: return 1;  // onPaint covers every pixel
        case WM_TIMER:
            if (wParam == kPassTimer) timerTimer(state);
            if (wParam == kNoticeTimer) {
                state.title.turn();
                showTitle(state);
                writeDump(state);
            }
            return 0;
        case WM_CONTEXTMENU: onContextMenu(state, lParam); return 0;
        case WM_COMMAND: onCommand(state, LOWORD(wParam)); return 0;
        case kErrorBoxClosed:
            if (!state.errorBox->waiting()) state.errorBox->close();
            writeDump(state);
            return 0;
        case WM_SYSCOMMAND:
            // The board hangs on the wall: nothing minimises, maximises or moves it.
            if ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_MOVE)
                return 0;
            break;
        case WM_CLOSE: shutDown(state); return 0;
        case WM_QUERYENDSESSION: return TRUE;  // nothing to save, nothing to ask
        case WM_ENDSESSION:
            if (wParam) shutDown(state);
            return 0;
        case WM_DESTROY: onDestroy(state); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClasses(HINSTANCE instance) {
    WNDCLASSEXW board{};
    board.cbSize = sizeof board;
    board.lpfnWndProc = boardProc;
    board.hInstance = instance;
    board.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    board.hIconSm = board.hIcon;
    board.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    board.lpszClassName = kBoardClass;
    RegisterClassExW(&board);
    WNDCLASSEXW times = board;
    times.lpfnWndProc = timesProc;
    times.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    times.lpszClassName = kTimesClass;
    RegisterClassExW(&times);
}

// In the middle of the screen; an edge off the desktop goes to the desktop's edge.
POINT centredOnScreen() {
    const int left =
        std::max((GetSystemMetrics(SM_CXSCREEN) - layout::kBoardWidth) / 2, GetSystemMetrics(SM_XVIRTUALSCREEN));
    const int top =
        std::max((GetSystemMetrics(SM_CYSCREEN) - layout::kBoardHeight) / 2, GetSystemMetrics(SM_YVIRTUALSCREEN));
    return {left, top};
}

// The message loop; the dialog's keys (Tab between the fields) go through IsDialogMessage.
// With `until`, it ends as soon as that holds (false: at WM_QUIT).
template <typename Until>
bool pumpMessages(BoardState& state, Until until) {
    MSG msg;
    while (!until()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) return false;
        if (state.times.window && IsDialogMessageW(state.times.window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace

int runBoard(HINSTANCE instance, BoardSetup setup) {
    registerClasses(instance);
    auto state = std::make_unique<BoardState>(std::move(setup));
    state->passes.setJournal(state->setup.journal);
    state->title.setOn(state->setup.quietWarning);
    const POINT at = centredOnScreen();
    if (!CreateWindowExW(WS_EX_APPWINDOW, kBoardClass, L"Монитор", WS_POPUP, at.x, at.y, layout::kBoardWidth,
                         layout::kBoardHeight, nullptr, nullptr, instance, state.get()))
        return 1;
    showTitle(*state);

    // FormCreate: an error is shown before any window, and start-up goes on once it is
    // confirmed (or closes by itself once a later tick has read the tables).
    if (const engine::LoadResult loaded = state->passes.startUpLoad(); !loaded.ok) {
        state->errorBox->show(loaded.message);
        writeDump(*state);
        if (!pumpMessages(*state, [&state] { return !state->errorBox->waiting(); })) return 0;
    }
    createTimes(*state, instance);
    state->passes.engine().setWindowTexts(state->texts);
    state->startUpEnded = true;

    ShowWindow(state->window, SW_SHOW);
    UpdateWindow(state->window);
    SetForegroundWindow(state->window);
    writeDump(*state);
    pumpMessages(*state, [] { return false; });
    return 0;
}

}  // namespace win
