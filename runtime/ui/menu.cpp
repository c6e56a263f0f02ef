// The pulldown menu: bar, drop-down menus, a submenu level, hot letters, shortcuts and status texts.
#include "runtime/ui/menu.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "runtime/ui/controls.h"
#include "runtime/ui/detail/draw.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/help.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"

namespace rt::ui {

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
  if (char h = HotLetter(text)) return h;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return 0;
}

std::string ShortcutName(int key) {
  if (key > kCtrlBase && key < kCtrlBase + 128) return std::string("Ctrl+") + static_cast<char>(key - kCtrlBase);
  if (char a = AltLetter(key)) return std::string("Alt+") + a;
  if (key > kFunctionBase && key <= kFunctionBase + 12) return "F" + std::to_string(key - kFunctionBase);
  return {};
}

// Where an item sits: menu m, item i in it, and j in the item's submenu (-1 for none).
struct Place {
  int m = 0, i = -1, j = -1;
};

}  // namespace

struct Pulldown::State {
  MenuDecl decl;
  ColourScheme scheme;
  bool open = false;
  int preselect = 0;
  SavedArea bar_saved, status_saved;
  std::vector<int> title_cols;
  std::vector<std::pair<int, Place>> numbers;  // item number -> place

  std::optional<SavedArea> drop_saved, sub_saved;
  int drop_row = 0, drop_col = 0, drop_width = 0;

  int NumberOf(const Place& p) const {
    for (const auto& [n, q] : numbers)
      if (q.m == p.m && q.i == p.i && q.j == p.j) return n;
    return 0;
  }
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
  // Draws a box of items at a screen position; returns nothing, remembers what it covered.
  SavedArea DrawBox(int row, int col, const std::vector<MenuItem>& items, int highlight) {
    int w = Width(items);
    int h = static_cast<int>(items.size()) + 2;
    col = std::min(col, kColumns - w - 1);
    SavedArea saved = TheScreen().Save(row, col, h + 1, w + 2);
    TheScreen().Fill(row, col, h, w, ' ', scheme.menu);
    detail::DrawFrame(row, col, h, w, Frame::kSingle, scheme.menu, {}, 0);
    for (size_t i = 0; i < items.size(); ++i) {
      int r = row + 1 + static_cast<int>(i);
      const MenuItem& it = items[i];
      if (it.separator) {
        TheScreen().Put(r, col, 0xC3, scheme.menu);
        TheScreen().Fill(r, col + 1, 1, w - 2, 0xC4, scheme.menu);
        TheScreen().Put(r, col + w - 1, 0xB4, scheme.menu);
        continue;
      }
      Attr a = static_cast<int>(i) == highlight ? scheme.menu_selected : scheme.menu;
      TheScreen().Fill(r, col + 1, 1, w - 2, ' ', a);
      detail::DrawCaption(r, col + 2, it.text, a, scheme.hot_letter);
      std::string sc = ShortcutName(it.shortcut);
      if (!sc.empty()) TheScreen().PutText(r, col + w - 2 - static_cast<int>(sc.size()), sc, a);
      if (!it.submenu.empty()) TheScreen().Put(r, col + w - 3, 0x10, a);
    }
    detail::DrawShadow(row, col, h, w);
    saved.col = col;
    return saved;
  }
  void CloseSub() {
    if (sub_saved) TheScreen().Restore(*sub_saved);
    sub_saved.reset();
  }
  void CloseDrop() {
    CloseSub();
    if (drop_saved) TheScreen().Restore(*drop_saved);
    drop_saved.reset();
  }
  static int Step(const std::vector<MenuItem>& items, int from, int dir) {
    int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
      int i = ((from + dir * k) % n + n) % n;
      if (!items[static_cast<size_t>(i)].separator) return i;
    }
    return from;
  }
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
  s.CloseDrop();
  if (s.decl.status_row > 0) TheScreen().Restore(s.status_saved);
  TheScreen().Restore(s.bar_saved);
  s.open = false;
  detail::PopHelpId();
  Refresh();
}

bool Pulldown::IsOpen() const { return state_->open; }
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

int Pulldown::Accept() {
  State& s = *state_;
  if (!s.open) Open();
  Place at;
  bool dropped = false, sub = false;
  if (s.preselect != 0) {
    for (const auto& [n, p] : s.numbers)
      if (n == s.preselect) {
        at = p;
        dropped = p.i >= 0;
        sub = p.j >= 0;
      }
  }
  auto finish = [&](int number) {
    s.CloseDrop();
    s.DrawBar(-1);
    s.DrawStatus({});
    Refresh();
    return number;
  };
  auto open_drop = [&](int m) {
    s.CloseDrop();
    at = Place{m, -1, -1};
    dropped = !s.Items(m).empty();
    sub = false;
    if (dropped) at.i = State::Step(s.Items(m), -1, 1);
  };
  for (;;) {
    // Paint the bar, the open menus and the status text of what is highlighted.
    s.CloseDrop();
    s.DrawBar(at.m);
    std::string status = s.decl.menus[static_cast<size_t>(at.m)].status;
    if (dropped) {
      const auto& items = s.Items(at.m);
      s.drop_row = s.decl.row + 1;
      s.drop_saved = s.DrawBox(s.drop_row, s.title_cols[static_cast<size_t>(at.m)] - 1, items, at.i);
      s.drop_col = s.drop_saved->col;
      s.drop_width = State::Width(items);
      const MenuItem& it = items[static_cast<size_t>(at.i)];
      status = it.status;
      if (sub && !it.submenu.empty()) {
        if (at.j < 0) at.j = State::Step(it.submenu, -1, 1);
        s.sub_saved = s.DrawBox(s.drop_row + 1 + at.i, s.drop_col + s.drop_width - 1, it.submenu, at.j);
        status = it.submenu[static_cast<size_t>(at.j)].status;
      }
    }
    s.DrawStatus(status);
    InputEvent e = detail::NextEvent();
    int key = e.key;
    if (key == kF1) {
      ShowHelp(detail::HelpIdFor(s.decl.help_id));
      continue;
    }
    for (const auto& [n, p] : s.numbers) {
      const MenuTitle& t = s.decl.menus[static_cast<size_t>(p.m)];
      const MenuItem* it = p.i < 0 ? nullptr : &t.items[static_cast<size_t>(p.i)];
      if (it && p.j >= 0) it = &it->submenu[static_cast<size_t>(p.j)];
      if (it && it->shortcut != 0 && it->shortcut == key) return finish(n);
    }
    const auto& items = s.Items(at.m);
    int menus = static_cast<int>(s.decl.menus.size());
    if (IsMouse(key)) {
      if (e.row == s.decl.row) {
        for (int m = menus - 1; m >= 0; --m)
          if (e.col >= s.title_cols[static_cast<size_t>(m)] - 1) {
            if (s.Items(m).empty()) { at = Place{m, -1, -1}; return finish(s.NumberOf(at)); }
            open_drop(m);
            break;
          }
        continue;
      }
      if (dropped && sub && s.sub_saved) {
        const MenuItem& it = items[static_cast<size_t>(at.i)];
        int j = e.row - (s.drop_row + 2 + at.i);
        if (e.col >= s.sub_saved->col && j >= 0 && j < static_cast<int>(it.submenu.size()) &&
            !it.submenu[static_cast<size_t>(j)].separator) {
          at.j = j;
          return finish(s.NumberOf(at));
        }
      }
      if (dropped) {
        int i = e.row - (s.drop_row + 1);
        if (e.col >= s.drop_col && e.col < s.drop_col + s.drop_width && i >= 0 &&
            i < static_cast<int>(items.size()) && !items[static_cast<size_t>(i)].separator) {
          at.i = i;
          at.j = -1;
          if (items[static_cast<size_t>(i)].submenu.empty()) return finish(s.NumberOf(at));
          sub = true;
          continue;
        }
      }
      dropped = sub = false;
      continue;
    }
    char alt = AltLetter(key);
    if (alt != 0) {
      for (int m = 0; m < menus; ++m)
        if (MenuHot(s.decl.menus[static_cast<size_t>(m)].text) == alt) {
          if (s.Items(m).empty()) { at = Place{m, -1, -1}; return finish(s.NumberOf(at)); }
          open_drop(m);
        }
      continue;
    }
    char letter = key < 128 && std::isalnum(key) ? static_cast<char>(std::toupper(key)) : 0;
    if (dropped && sub) {
      const auto& subitems = items[static_cast<size_t>(at.i)].submenu;
      if (key == kUp) at.j = State::Step(subitems, at.j, -1);
      else if (key == kDown) at.j = State::Step(subitems, at.j, 1);
      else if (key == kEnter) return finish(s.NumberOf(at));
      else if (key == kLeft || key == kEsc) { sub = false; at.j = -1; }
      else if (key == kRight) open_drop((at.m + 1) % menus);
      else if (letter)
        for (size_t j = 0; j < subitems.size(); ++j)
          if (!subitems[j].separator && MenuHot(subitems[j].text) == letter) {
            at.j = static_cast<int>(j);
            return finish(s.NumberOf(at));
          }
      continue;
    }
    if (dropped) {
      const MenuItem& it = items[static_cast<size_t>(at.i)];
      if (key == kUp) at.i = State::Step(items, at.i, -1);
      else if (key == kDown) at.i = State::Step(items, at.i, 1);
      else if (key == kEnter || (key == kRight && !it.submenu.empty())) {
        if (it.submenu.empty()) return finish(s.NumberOf(at));
        sub = true;
        at.j = -1;
      } else if (key == kLeft) open_drop((at.m + menus - 1) % menus);
      else if (key == kRight) open_drop((at.m + 1) % menus);
      else if (key == kEsc) dropped = false;
      else if (letter)
        for (size_t i = 0; i < items.size(); ++i)
          if (!items[i].separator && MenuHot(items[i].text) == letter) {
            at.i = static_cast<int>(i);
            at.j = -1;
            if (items[i].submenu.empty()) return finish(s.NumberOf(at));
            sub = true;
            break;
          }
      continue;
    }
    // The bar alone.
    if (key == kLeft) at.m = (at.m + menus - 1) % menus;
    else if (key == kRight) at.m = (at.m + 1) % menus;
    else if (key == kEsc) return finish(0);
    else if (key == kEnter || key == kDown) {
      if (items.empty()) return finish(s.NumberOf(Place{at.m, -1, -1}));
      open_drop(at.m);
    } else if (letter) {
      for (int m = 0; m < menus; ++m)
        if (MenuHot(s.decl.menus[static_cast<size_t>(m)].text) == letter) {
          if (s.Items(m).empty()) return finish(s.NumberOf(Place{m, -1, -1}));
          open_drop(m);
          break;
        }
    }
  }
}

}  // namespace rt::ui
