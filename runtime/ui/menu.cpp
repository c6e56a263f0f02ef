// The pulldown menu: bar, drop-down menus, a submenu level, hot letters, shortcuts and status texts.
#include "runtime/ui/menu.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "runtime/ui/controls.h"
#include "runtime/ui/detail/draw.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"

namespace rt::ui {

// Builds the pulldown from its spec, paints it and turns keys and clicks into one item number. The
// constructor numbers the selectable entries, Open saves the rows to be covered and draws the bar,
// and Accept loops until something is chosen or Esc leaves the bar. Accept opens the menu itself
// if needed and leaves the bar on the screen when it returns, so Close or the destructor must put
// the covered rows back. Numbers are negative, which leaves 0 free for "nothing chosen".
MenuItem Item(std::string text, std::string status, int shortcut) {
  return MenuItem{std::move(text), std::move(status), shortcut, false, {}};
}
MenuItem Separator() { return MenuItem{{}, {}, 0, true, {}}; }
MenuItem Submenu(std::string text, std::vector<MenuItem> items) {
  return MenuItem{std::move(text), {}, 0, false, std::move(items)};
}
MenuTitle Menu(std::string text, std::vector<MenuItem> items, std::string status) {
  return MenuTitle{std::move(text), std::move(status), std::move(items)};
}

namespace {

// The hot letter of a menu text: its "&" letter, else its first letter.
char MenuHot(std::string_view text) {
  // The result is 0 when the text has neither a marked letter nor a letter or digit; Accept tests
  // its key for 0 first, so such a text matches no key.
  if (char h = HotLetter(text)) return h;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return 0;
}

std::string ShortcutName(int key) {
  // Examples are 600 for "Ctrl+X", 1102 for "Alt+N" and 2053 for "F5". Another code gives an empty
  // name: it is not shown in the menu, but Accept still reacts to it.
  if (key > kCtrlBase && key < kCtrlBase + 128) return std::string("Ctrl+") + static_cast<char>(key - kCtrlBase);
  if (char a = AltLetter(key)) return std::string("Alt+") + a;
  if (key > kFunctionBase && key <= kFunctionBase + 12) return "F" + std::to_string(key - kFunctionBase);
  return {};
}

// Where an item sits: menu m, item i in it, and j in the item's submenu (-1 for none).
struct Place {
  // A title alone has i and j at -1; j counts only when i names an item.
  int m = 0, i = -1, j = -1;
};

// How a level of the menu was left, for the level beneath it (the bar is the lowest).
struct Leaving {
  enum How { kStay, kChosen, kBack, kToMenu, kClick } how = kStay;
  int value = 0;       // kChosen: the item's number (0 for Esc on the bar); kToMenu: the menu to drop down
  InputEvent click{};  // kClick: a click outside the box, which the level beneath takes as its own
};

}  // namespace

struct Pulldown::State {
  MenuDecl decl;
  ColourScheme scheme;
  bool open = false;
  int preselect = 0;
  SavedArea bar_saved, status_saved;
  std::vector<int> title_cols;
  // Holds the entries that can be chosen, in menu order. Separators and items that open a submenu
  // have no number.
  std::vector<std::pair<int, Place>> numbers;  // item number -> place

  // A box of items on screen while one round of its level's loop runs; what it covered comes back
  // when the round ends, also when the wait for a key ends by an exception.
  class ShownBox {
   public:
    ShownBox(State& s, int row, int col, const std::vector<MenuItem>& items, int highlight)
        : saved_(s.DrawBox(row, col, items, highlight)) {}
    ~ShownBox() { TheScreen().Restore(saved_); }
    ShownBox(const ShownBox&) = delete;
    ShownBox& operator=(const ShownBox&) = delete;
    int col() const { return saved_.col; }

   private:
    SavedArea saved_;
  };

  // One level's box: a menu's drop-down (depth 0) or an item's submenu (depth 1), at its screen place.
  struct Box {
    const std::vector<MenuItem>& items;
    int depth, row, col, width;
  };

  int NumberOf(const Place& p) const {
    for (const auto& [n, q] : numbers)
      if (q.m == p.m && q.i == p.i && q.j == p.j) return n;
    return 0;
  }
  int MenuCount() const { return static_cast<int>(decl.menus.size()); }
  const std::vector<MenuItem>& Items(int m) const { return decl.menus[static_cast<size_t>(m)].items; }
  static int Width(const std::vector<MenuItem>& items) {
    int w = 0;
    for (const MenuItem& it : items) {
      int len = static_cast<int>(CaptionText(it.text).size());
      std::string sc = ShortcutName(it.shortcut);
      if (!sc.empty()) len += 2 + static_cast<int>(sc.size());
      if (!it.submenu.empty()) len += 2;
      w = std::max(w, len);
    }
    return w + 4;
  }
  void DrawBar(int highlight) {
    Screen& s = TheScreen();
    s.Fill(decl.row, 1, 1, kColumns, ' ', scheme.menu);
    for (size_t m = 0; m < decl.menus.size(); ++m) {
      Attr a = static_cast<int>(m) == highlight ? scheme.menu_selected : scheme.menu;
      s.Put(decl.row, title_cols[m] - 1, ' ', a);
      int w = detail::DrawCaption(decl.row, title_cols[m], decl.menus[m].text, a, scheme.hot_letter);
      s.Put(decl.row, title_cols[m] + w, ' ', a);
    }
  }
  void DrawStatus(const std::string& text) {
    if (decl.status_row <= 0) return;
    TheScreen().Restore(status_saved);
    if (!text.empty()) WriteAt(decl.status_row, 1, std::string(text).substr(0, kColumns), scheme.menu);
  }
  // Draws a box of items at a screen position and returns what it covered.
  SavedArea DrawBox(int row, int col, const std::vector<MenuItem>& items, int highlight) {
    int w = Width(items);
    int h = static_cast<int>(items.size()) + 2;
    col = std::min(col, kColumns - w - 1);
    SavedArea saved = TheScreen().Save(row, col, h + 1, w + 2);
    TheScreen().Fill(row, col, h, w, ' ', scheme.menu);
    detail::DrawFrame(row, col, h, w, Frame::kSingle, scheme.menu, {}, 0);
    for (size_t i = 0; i < items.size(); ++i) DrawBoxItem(row + 1 + static_cast<int>(i), col, w, items[i],
                                                         static_cast<int>(i) == highlight);
    detail::DrawShadow(row, col, h, w);
    saved.col = col;
    return saved;
  }
  void DrawBoxItem(int r, int col, int w, const MenuItem& it, bool highlighted) {
    if (it.separator) {
      TheScreen().Put(r, col, 0xC3, scheme.menu);
      TheScreen().Fill(r, col + 1, 1, w - 2, 0xC4, scheme.menu);
      TheScreen().Put(r, col + w - 1, 0xB4, scheme.menu);
      return;
    }
    Attr a = highlighted ? scheme.menu_selected : scheme.menu;
    TheScreen().Fill(r, col + 1, 1, w - 2, ' ', a);
    detail::DrawCaption(r, col + 2, it.text, a, scheme.hot_letter);
    std::string sc = ShortcutName(it.shortcut);
    if (!sc.empty()) TheScreen().PutText(r, col + w - 2 - static_cast<int>(sc.size()), sc, a);
    if (!it.submenu.empty()) TheScreen().Put(r, col + w - 3, 0x10, a);
  }
  static int Step(const std::vector<MenuItem>& items, int from, int dir) {
    int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
      int i = ((from + dir * k) % n + n) % n;
      if (!items[static_cast<size_t>(i)].separator) return i;
    }
    return from;
  }

  // Where Accept starts: the preselected item with its menus down, else the first menu on the bar.
  Place Preselected() const {
    Place at;
    for (const auto& [n, p] : numbers)
      if (n == preselect) at = p;
    return at;
  }
  // A menu dropped down at its first item; a menu without items stays on the bar, highlighted.
  Place DroppedDown(int m) const {
    Place at{m, -1, -1};
    if (!Items(m).empty()) at.i = Step(Items(m), -1, 1);
    return at;
  }
  // A menu picked from the bar by a click or a letter: one without items is chosen at once.
  Leaving Pick(int m) const {
    if (Items(m).empty()) return {Leaving::kChosen, NumberOf(Place{m, -1, -1})};
    return {Leaving::kToMenu, m};
  }
  int Finish(int number) {
    DrawBar(-1);
    DrawStatus({});
    Refresh();
    return number;
  }

  std::optional<Leaving> TakeAnywhere(const InputEvent& e);
  Leaving OnBar(int& m);
  Leaving RunBox(Place& at, int depth, int row, int col);
  std::optional<Leaving> Activate(Place& at, const Box& box, int k, bool& sub_open) const;
  std::optional<Leaving> OnBoxKey(Place& at, const Box& box, int key, bool& sub_open) const;
  std::optional<Leaving> OnBoxClick(Place& at, const Box& box, const InputEvent& e, bool& sub_open) const;
};

Pulldown::Pulldown(MenuDecl decl) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.decl = std::move(decl);
  int number = 0;
  int col = 3;
  for (size_t m = 0; m < s.decl.menus.size(); ++m) {
    const MenuTitle& t = s.decl.menus[m];
    s.title_cols.push_back(col);
    col += static_cast<int>(CaptionText(t.text).size()) + 3;
    if (t.items.empty()) s.numbers.push_back({--number, Place{static_cast<int>(m), -1, -1}});
    for (size_t i = 0; i < t.items.size(); ++i) {
      const MenuItem& it = t.items[i];
      if (it.separator) continue;
      if (it.submenu.empty()) {
        s.numbers.push_back({--number, Place{static_cast<int>(m), static_cast<int>(i), -1}});
        continue;
      }
      for (size_t j = 0; j < it.submenu.size(); ++j)
        if (!it.submenu[j].separator)
          s.numbers.push_back({--number, Place{static_cast<int>(m), static_cast<int>(i), static_cast<int>(j)}});
    }
  }
}

Pulldown::~Pulldown() { Close(); }

void Pulldown::Open() {
  State& s = *state_;
  if (s.open) return;
  s.scheme = ResolveScheme(s.decl.colours);
  s.bar_saved = TheScreen().Save(s.decl.row, 1, 1, kColumns);
  if (s.decl.status_row > 0) s.status_saved = TheScreen().Save(s.decl.status_row, 1, 1, kColumns);
  s.open = true;
  s.DrawBar(-1);
  detail::PushHelpId(s.decl.help_id);
  Refresh();
}

void Pulldown::Close() {
  State& s = *state_;
  if (!s.open) return;
  if (s.decl.status_row > 0) TheScreen().Restore(s.status_saved);
  TheScreen().Restore(s.bar_saved);
  s.open = false;
  detail::PopHelpId();
  Refresh();
}

bool Pulldown::IsOpen() const { return state_->open; }
// The number is kept, so each later Accept starts there until another is set. One that matches no
// entry leaves the start on the first title.
void Pulldown::Select(int item) { state_->preselect = item; }

int Pulldown::ItemNumber(std::string_view text) const {
  const State& s = *state_;
  for (const auto& [n, p] : s.numbers) {
    const MenuTitle& t = s.decl.menus[static_cast<size_t>(p.m)];
    std::string_view name = t.text;
    if (p.i >= 0) name = t.items[static_cast<size_t>(p.i)].text;
    if (p.j >= 0) name = t.items[static_cast<size_t>(p.i)].submenu[static_cast<size_t>(p.j)].text;
    if (name == text || CaptionText(name) == text) return n;
  }
  return 0;
}

// What an event does at every level: F1, a shortcut, a click on the bar, Alt+letter; nothing for
// any other event.
std::optional<Leaving> Pulldown::State::TakeAnywhere(const InputEvent& e) {
  const int key = e.key;
  if (key == kF1) {
    detail::ReportHelp(decl.help_id);
    return Leaving{};
  }
  for (const auto& [n, p] : numbers) {
    const MenuTitle& t = decl.menus[static_cast<size_t>(p.m)];
    const MenuItem* it = p.i < 0 ? nullptr : &t.items[static_cast<size_t>(p.i)];
    if (it && p.j >= 0) it = &it->submenu[static_cast<size_t>(p.j)];
    if (it && it->shortcut != 0 && it->shortcut == key) return Leaving{Leaving::kChosen, n};
  }
  if (IsMouse(key) && e.row == decl.row) {
    for (int m = MenuCount() - 1; m >= 0; --m)
      if (e.col >= title_cols[static_cast<size_t>(m)] - 1) return Pick(m);
    return Leaving{};
  }
  const char alt = AltLetter(key);
  if (alt == 0) return std::nullopt;
  // Of two menus with the letter, one without items wins, else the last one drops down.
  Leaving left;
  for (int m = 0; m < MenuCount(); ++m) {
    if (MenuHot(decl.menus[static_cast<size_t>(m)].text) != alt) continue;
    left = Pick(m);
    if (left.how == Leaving::kChosen) break;
  }
  return left;
}

// One event on the bar while no menu is down; the arrows move the highlight m in place.
Leaving Pulldown::State::OnBar(int& m) {
  DrawStatus(decl.menus[static_cast<size_t>(m)].status);
  const InputEvent e = detail::NextEvent();
  if (std::optional<Leaving> left = TakeAnywhere(e)) return *left;
  const int key = e.key;
  const int menus = MenuCount();
  if (IsMouse(key)) return {};
  if (key == kLeft) m = (m + menus - 1) % menus;
  else if (key == kRight) m = (m + 1) % menus;
  else if (key == kEsc) return {Leaving::kChosen, 0};
  else if (key == kEnter || key == kDown) return Pick(m);
  else if (const char letter = TypedLetter(key)) {
    for (int other = 0; other < menus; ++other)
      if (MenuHot(decl.menus[static_cast<size_t>(other)].text) == letter) return Pick(other);
  }
  return {};
}

// The loop of one box: the menu's drop-down at depth 0 (highlight at.i), which runs the submenu of
// its highlighted item by calling itself at depth 1 (highlight at.j). Returns how the box was left.
Leaving Pulldown::State::RunBox(Place& at, int depth, int row, int col) {
  const std::vector<MenuItem>& items = depth == 0 ? Items(at.m) : Items(at.m)[static_cast<size_t>(at.i)].submenu;
  int& pick = depth == 0 ? at.i : at.j;
  if (pick < 0) pick = Step(items, -1, 1);
  bool sub_open = depth == 0 && at.j >= 0;
  for (;;) {
    const ShownBox shown(*this, row, col, items, pick);
    const Box box{items, depth, row, shown.col(), Width(items)};
    InputEvent e;
    if (sub_open) {
      const Leaving sub = RunBox(at, depth + 1, row + 1 + pick, box.col + box.width - 1);
      if (sub.how == Leaving::kBack) {
        sub_open = false;
        at.j = -1;
        continue;
      }
      if (sub.how != Leaving::kClick) return sub;
      e = sub.click;
    } else {
      DrawStatus(items[static_cast<size_t>(pick)].status);
      e = detail::NextEvent();
      if (std::optional<Leaving> left = TakeAnywhere(e)) {
        if (left->how == Leaving::kStay) continue;
        return *left;
      }
    }
    const std::optional<Leaving> left =
        IsMouse(e.key) ? OnBoxClick(at, box, e, sub_open) : OnBoxKey(at, box, e.key, sub_open);
    if (left) return *left;
  }
}

// Enter on item k of a box, its letter or a click on it: a drop-down's item with a submenu opens
// it, any other item is chosen.
std::optional<Leaving> Pulldown::State::Activate(Place& at, const Box& box, int k, bool& sub_open) const {
  if (box.depth == 0) {
    at.i = k;
    at.j = -1;
    if (!box.items[static_cast<size_t>(k)].submenu.empty()) {
      sub_open = true;
      return std::nullopt;
    }
  } else {
    at.j = k;
  }
  return Leaving{Leaving::kChosen, NumberOf(at)};
}

std::optional<Leaving> Pulldown::State::OnBoxKey(Place& at, const Box& box, int key, bool& sub_open) const {
  int& pick = box.depth == 0 ? at.i : at.j;
  const int menus = MenuCount();
  const bool opens_submenu = box.depth == 0 && !box.items[static_cast<size_t>(pick)].submenu.empty();
  if (key == kUp) pick = Step(box.items, pick, -1);
  else if (key == kDown) pick = Step(box.items, pick, 1);
  else if (key == kEnter || (key == kRight && opens_submenu)) return Activate(at, box, pick, sub_open);
  else if (key == kRight) return Leaving{Leaving::kToMenu, (at.m + 1) % menus};
  else if (key == kLeft && box.depth == 0) return Leaving{Leaving::kToMenu, (at.m + menus - 1) % menus};
  else if (key == kLeft || key == kEsc) return Leaving{Leaving::kBack};
  else if (const char letter = TypedLetter(key)) {
    for (size_t k = 0; k < box.items.size(); ++k)
      if (!box.items[k].separator && MenuHot(box.items[k].text) == letter)
        return Activate(at, box, static_cast<int>(k), sub_open);
  }
  return std::nullopt;
}

// A click in the box on an item activates it; one outside goes to the level beneath. A submenu's
// box takes its item rows up to the screen's right edge.
std::optional<Leaving> Pulldown::State::OnBoxClick(Place& at, const Box& box, const InputEvent& e,
                                                   bool& sub_open) const {
  const int k = e.row - (box.row + 1);
  const bool in_columns = e.col >= box.col && (box.depth > 0 || e.col < box.col + box.width);
  if (in_columns && k >= 0 && k < static_cast<int>(box.items.size()) && !box.items[static_cast<size_t>(k)].separator)
    return Activate(at, box, k, sub_open);
  return Leaving{Leaving::kClick, 0, e};
}

int Pulldown::Accept() {
  State& s = *state_;
  if (!s.open) Open();
  Place at = s.Preselected();
  bool dropped = at.i >= 0;
  for (;;) {
    s.DrawBar(at.m);
    const Leaving left = dropped ? s.RunBox(at, 0, s.decl.row + 1, s.title_cols[static_cast<size_t>(at.m)] - 1)
                                 : s.OnBar(at.m);
    if (left.how == Leaving::kChosen) return s.Finish(left.value);
    if (left.how == Leaving::kToMenu) {
      at = s.DroppedDown(left.value);
      dropped = at.i >= 0;
    } else if (left.how != Leaving::kStay) {
      dropped = false;
    }
  }
}

}  // namespace rt::ui
