// The terminal backend on ncursesw: CP437 shown in the locale's encoding or the line-drawing set, xterm
// and Linux-console keys and the mouse mapped to the program's key codes, the terminal restored on exit.
#include <curses.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/plain_glyphs.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"
#include "runtime/ui/terminal_keys.h"

namespace rt::ui {
namespace {

// Codes we bind to sequences that terminfo does not name.
constexpr int kCodeCtrlPgUp = KEY_MAX + 1;
// Values above KEY_MAX cannot collide with the key codes of curses, so FunctionKey handles both
// kinds in one switch.
constexpr int kCodeCtrlPgDn = KEY_MAX + 2;
constexpr int kCodeKeypadPlus = KEY_MAX + 3;
constexpr int kCodeCtrlEnter = KEY_MAX + 4;

constexpr int kMinRows = 25;
constexpr int kFollowingByteMs = 25;

bool g_curses_active = false;

// Reached from the destructor, from exit and from signals. The flag is cleared before endwin, so
// whichever path comes second does nothing.
void RestoreTerminal() {
  if (!g_curses_active) return;
  g_curses_active = false;
  endwin();
}

extern "C" void OnCrashSignal(int sig) {
  RestoreTerminal();
  // With the default action back in place, raising the signal again ends the process by that same
  // signal, and the parent process sees the real cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallSignalHandlers() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    std::signal(sig, OnCrashSignal);
  // Every new backend comes through here, but the exit handler needs registering only once.
  static bool at_exit = false;
  if (!at_exit) {
    std::atexit(RestoreTerminal);
    at_exit = true;
  }
}

// PC colour numbers to curses colour numbers (blue and red, cyan and brown swap places).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalBackend : public Backend {
 public:
  TerminalBackend() {
    // The controlling terminal, so that standard output may be redirected (the console lines).
    tty_ = std::fopen("/dev/tty", "r+");
    if (!tty_) throw std::runtime_error("no terminal");
    std::setlocale(LC_ALL, "");
    screen_ = newterm(nullptr, tty_, tty_);
    if (!screen_) {
      std::fclose(tty_);
      throw std::runtime_error("the terminal cannot be used");
    }
    set_term(screen_);
    g_curses_active = true;
    InstallSignalHandlers();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kFollowingByteMs);
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED, nullptr);
    mouseinterval(300);
    define_key("\033[5;5~", kCodeCtrlPgUp);
    define_key("\033[6;5~", kCodeCtrlPgDn);
    define_key("\033[5;3~", kCodeCtrlPgUp);   // Alt+PgUp: for terminals that keep Ctrl+PgUp
    define_key("\033[6;3~", kCodeCtrlPgDn);
    define_key("\033Ok", kCodeKeypadPlus);    // keypad "+" in application keypad mode
    define_key("\033Ol", kCodeKeypadPlus);    // the Linux console's keypad "+"
    define_key("\033[27;5;13~", kCodeCtrlEnter);
    define_key("\033[13;5u", kCodeCtrlEnter);
    if (has_colors()) {
      start_color();
      colours16_ = COLORS >= 16 && COLOR_PAIRS >= 257;
    }
    pairs_.assign(256, false);
    ChooseGlyphs();
    WaitForSize();
  }

  // The order matters: endwin still writes through the screen and its file, so both are released
  // after it.
  ~TerminalBackend() override {
    RestoreTerminal();
    delscreen(screen_);
    std::fclose(tty_);
  }

  int MaxRows() const override { return LINES; }

  // Compares the model with shown_, the cells drawn last, and sends only the differences to
  // curses.
  void Present(const Screen& screen) override {
    if (TooSmall()) return;
    size_t cells = static_cast<size_t>(screen.Rows()) * kColumns;
    if (shown_.size() != cells) {
      // No drawn character has code 0, so even a blank differs from this filler and is drawn
      // again.
      shown_.assign(cells, Cell{0, 0});
      erase();
    }
    for (int r = 1; r <= screen.Rows(); ++r)
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = screen.At(r, c);
        Cell& old = shown_[static_cast<size_t>(r - 1) * kColumns + (c - 1)];
        if (old == cell) continue;
        old = cell;
        Draw(r, c, cell);
      }
    // Done after the drawing, because each cell drawn moves the curses cursor.
    if (screen.CursorVisible()) {
      curs_set(1);
      move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
    } else {
      curs_set(0);
    }
    refresh();
  }

  InputEvent WaitEvent() override {
    for (;;) {
      wtimeout(stdscr, -1);
      // Read gives nothing for a resize, an unmapped key or an ignored mouse event, so the wait
      // goes on.
      if (auto e = Read()) return *e;
    }
  }

  // An empty result can also mean that some input was consumed but maps to no event.
  std::optional<InputEvent> PollEvent() override {
    wtimeout(stdscr, 0);
    auto e = Read();
    wtimeout(stdscr, -1);
    return e;
  }

  void Beep(int, int) override { beep(); }

  void Suspend() override {
    def_prog_mode();
    endwin();
  }

  // A child program may have written anywhere on the terminal, so the cells remembered in shown_
  // no longer hold and everything is redrawn.
  void Resume() override {
    reset_prog_mode();
    Repaint();
  }

 private:
  static bool TooSmall() { return LINES < kMinRows || COLS < kColumns; }

  void Repaint() {
    // An empty cache makes Present see a size mismatch and redraw all cells, while clearok has the
    // next refresh wipe the real terminal first.
    shown_.clear();
    clearok(stdscr, TRUE);
    Present(TheScreen());
  }

  // A terminal smaller than 80 by 25 shows why instead of a garbled screen until it grows.
  void WaitForSize() {
    while (TooSmall()) {
      erase();
      mvaddstr(0, 0, "Kestrova needs a terminal of at least 80 columns by 25 rows.");
      mvaddstr(1, 0, ("This one has " + std::to_string(COLS) + " by " + std::to_string(LINES) +
                      ". Please enlarge the window (Ctrl+C quits).").c_str());
      refresh();
      wtimeout(stdscr, -1);
      while (wgetch(stdscr) != KEY_RESIZE) {
      }
    }
  }

  // Gives the curses pair for an attribute, defining it on first use. With 16 colours, 0x1E splits
  // into foreground 14 and background 1, so the index is 30 and the pair 31; the added 1 skips the
  // reserved pair 0.
  short Pair(Attr a) {
    int fg = a & 0x0F, bg = a >> 4;
    if (!colours16_) {
      fg &= 7;
      bg &= 7;
    }
    int index = bg * 16 + fg;
    if (!pairs_[static_cast<size_t>(index)]) {
      // The table maps the low three bits and the bright bit adds 8: foreground 14 becomes curses
      // yellow, 3, plus 8, giving 11.
      short cf = colours16_ ? static_cast<short>(kPcToCurses[fg & 7] + (fg & 8)) : kPcToCurses[fg & 7];
      short cb = colours16_ ? static_cast<short>(kPcToCurses[bg & 7] + (bg & 8)) : kPcToCurses[bg & 7];
      init_pair(static_cast<short>(index + 1), cf, cb);
      pairs_[static_cast<size_t>(index)] = true;
    }
    return static_cast<short>(index + 1);
  }

  static bool LocaleEncodes(wchar_t ch) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, ch, &state) != static_cast<size_t>(-1);
  }

  // Each code page 437 character as this terminal shows it: in the locale's encoding when that has
  // it (UTF-8 has them all), else from the terminal's line-drawing set, else as ASCII. Without this a
  // plain "C" locale drew no frame and no block letter at all. The line-drawing set is known only
  // once the terminal is set up.
  void ChooseGlyphs() {
    for (int i = 0; i < 256; ++i) {
      const auto ch = static_cast<uint8_t>(i);
      const auto unicode = static_cast<wchar_t>(Cp437ToUnicode(ch));
      const PlainGlyph plain = PlainGlyphOf(ch);
      if (LocaleEncodes(unicode)) {
        glyphs_[ch] = Glyph{unicode, A_NORMAL};
      } else if (plain.line_drawing != 0 && (NCURSES_ACS(plain.line_drawing) & A_ALTCHARSET)) {
        glyphs_[ch] = Glyph{static_cast<wchar_t>(plain.line_drawing), A_ALTCHARSET};
      } else {
        glyphs_[ch] = Glyph{static_cast<wchar_t>(plain.ascii), A_NORMAL};
      }
    }
  }

  void Draw(int row, int col, const Cell& cell) {
    const Glyph& glyph = glyphs_[cell.ch];
    wchar_t wch[2] = {glyph.ch, 0};
    attr_t attrs = glyph.attrs;
    if (!colours16_ && (cell.attr & 0x08)) attrs |= A_BOLD;
    short pair = has_colors() ? Pair(cell.attr) : 0;
    cchar_t cc;
    setcchar(&cc, wch, attrs, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);
  }

  // Bytes, not wide characters: curses' own decoding of the locale's encoding waited for good on
  // a byte that began no character, and every later key with it.
  std::optional<InputEvent> Read() {
    const int first = wgetch(stdscr);
    if (first == ERR) return std::nullopt;
    if (first > 255) return FunctionKey(first);
    // The rest of a character or sequence is sent with its first byte; a short wait covers a
    // terminal whose bytes arrive in pieces.
    const auto next = [] {
      wtimeout(stdscr, kFollowingByteMs);
      const int b = wgetch(stdscr);
      return b == ERR ? -1 : b;
    };
    const auto put_back = [](int b) { ungetch(b); };
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return keys_.Decode(first, next, put_back, now.count());
  }

  std::optional<InputEvent> FunctionKey(int code) {
    switch (code) {
      case KEY_RESIZE:
        // The resize is dealt with entirely here and callers get no event for it.
        WaitForSize();
        Repaint();
        return std::nullopt;
      case KEY_MOUSE: {
        MEVENT ev{};
        if (getmouse(&ev) != OK) return std::nullopt;
        // Curses counts mouse positions from 0, the screen model from 1.
        if (ev.bstate & BUTTON1_DOUBLE_CLICKED) return InputEvent{kMouseDoubleClick, ev.y + 1, ev.x + 1};
        if (ev.bstate & BUTTON1_CLICKED) return InputEvent{kMouseClick, ev.y + 1, ev.x + 1};
        return std::nullopt;
      }
      case KEY_UP: return Key(kUp);
      case KEY_DOWN: return Key(kDown);
      case KEY_LEFT: return Key(kLeft);
      case KEY_RIGHT: return Key(kRight);
      case KEY_HOME: case KEY_FIND: case KEY_A1: return Key(kHome);
      case KEY_END: case KEY_SELECT: case KEY_C1: return Key(kEnd);
      case KEY_PPAGE: case KEY_A3: return Key(kPgUp);
      case KEY_NPAGE: case KEY_C3: return Key(kPgDn);
      case KEY_IC: return Key(kIns);
      case KEY_DC: return Key(kDel);
      case KEY_BACKSPACE: return Key(kBackspace);
      case KEY_ENTER: return Key(kEnter);
      case KEY_BTAB: return Key(kShiftTab);
      case kCodeCtrlPgUp: return Key(kCtrlPgUp);
      case kCodeCtrlPgDn: return Key(kCtrlPgDn);
      case kCodeKeypadPlus: return Key(kKeypadPlus);
      case kCodeCtrlEnter: return Key(kCtrlEnter);
      default:
        // F1 to F10 become kFunctionBase plus 1 to 10; higher function keys are ignored.
        if (code >= KEY_F(1) && code <= KEY_F(10)) return Key(kFunctionBase + (code - KEY_F(0)));
        return std::nullopt;
    }
  }

  static InputEvent Key(int code) { return InputEvent{code, 0, 0}; }

  struct Glyph {
    wchar_t ch;
    attr_t attrs;
  };

  std::FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool colours16_ = false;
  std::vector<bool> pairs_;
  std::vector<Cell> shown_;
  std::array<Glyph, 256> glyphs_{};
  detail::TerminalKeys keys_;
};

}  // namespace

// The backend is built before StartSession ends the old session, so a failure to open the terminal
// leaves that session running. The console mode is set last because EndSession, called inside
// StartSession, resets it.
void StartTerminal() {
  StartSession(std::make_unique<TerminalBackend>());
  rt::SetChildConsole(rt::ChildConsole::kTerminal);
}

}  // namespace rt::ui
