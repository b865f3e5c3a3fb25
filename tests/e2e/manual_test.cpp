// The manual as a reader meets it: every picture it shows is one the walkthrough's journeys
// take (e2e/manual_images.h) or one the build writes beside the manual's copy, by a relative
// path, with a text that says what it shows for a reader without the pictures, and every
// picture the journeys take is shown; every link inside the page
// leads to a place that exists, and the contents list leads to every chapter; the table of keys
// names every key the editors take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/meshedit/meshgroup_editor.h"
#include "app/modes.h"
#include "e2e/manual_images.h"

namespace {

std::string manualText() {
  const char* src = std::getenv("QV_SOURCE_DIR");
  std::ifstream f(std::string(src ? src : ".") + "/doc/manual.html");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The value of attribute `name` in a tag's text, or "" (the manual quotes with ").
std::string attribute(const std::string& tag, const char* name) {
  const std::regex re(std::string("\\s") + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(tag, m, re) ? m[1].str() : std::string();
}

std::vector<std::string> tags(const std::string& html, const char* element) {
  std::vector<std::string> out;
  const std::regex re(std::string("<") + element + "\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
       ++it)
    out.push_back(it->str());
  return out;
}

int words(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

}  // namespace

// Whether the build wrote a file of that name beside its copy of the manual.
bool madeByTheBuild(const std::string& name) {
#ifdef QV_MANUAL_COPY_DIR
  return name.find('/') == std::string::npos &&
         std::filesystem::is_regular_file(std::filesystem::path(QV_MANUAL_COPY_DIR) / name);
#else
  return false;
#endif
}

TEST(Manual, ShowsEachWalkthroughPictureByItsRelativePathWithAText) {
  const std::string html = manualText();
  ASSERT_FALSE(html.empty());
  std::set<std::string> shown;
  for (const std::string& img : tags(html, "img")) {
    SCOPED_TRACE(img);
    const std::string src = attribute(img, "src");
    const std::regex form("manual-images/([a-z0-9-]+)\\.png");
    std::smatch m;
    if (std::regex_match(src, m, form)) {
      EXPECT_TRUE(e2e::isManualImage(m[1].str().c_str())) << "no journey takes it";
      EXPECT_TRUE(shown.insert(m[1].str()).second) << "shown twice";
    } else {
      EXPECT_TRUE(madeByTheBuild(src)) << "neither a journey's picture nor a file of the build";
    }
    // Read where the picture is missing: a sentence, not a file name.
    EXPECT_GE(words(attribute(img, "alt")), 5) << "its text";
  }
  for (const char* name : e2e::kManualImages)
    EXPECT_TRUE(shown.count(name)) << name << " is taken but not shown";
}

TEST(Manual, EveryLinkInsideThePageLeadsSomewhereAndTheContentsListEveryChapter) {
  const std::string html = manualText();
  ASSERT_FALSE(html.empty());
  std::set<std::string> ids;
  const std::regex idRe("\\sid=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), idRe);
       it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(ids.insert((*it)[1].str()).second) << "id " << (*it)[1] << " given twice";
  std::set<std::string> linked;
  for (const std::string& a : tags(html, "a")) {
    const std::string href = attribute(a, "href");
    if (href.empty() || href[0] != '#') continue;
    EXPECT_TRUE(ids.count(href.substr(1))) << a << " leads nowhere";
    linked.insert(href.substr(1));
  }
  const size_t navEnd = html.find("</nav>");
  ASSERT_NE(navEnd, std::string::npos) << "a contents list";
  std::set<std::string> contents;
  for (const std::string& a : tags(html.substr(0, navEnd), "a"))
    if (const std::string href = attribute(a, "href"); href.size() > 1) contents.insert(href.substr(1));
  for (const std::string& h2 : tags(html, "h2")) {
    const std::string id = attribute(h2, "id");
    EXPECT_FALSE(id.empty()) << h2 << " has no id to be linked to";
    EXPECT_TRUE(contents.count(id)) << h2 << " is not in the contents list";
  }
}

namespace {

// A key as the manual writes it, by its engine key code.
std::string keyName(int code) {
  if (code >= 0x30 && code <= 0x39) return std::string(1, char(code));
  if (code >= 0x41 && code <= 0x5A) return std::string(1, char(code));
  if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
  switch (code) {
    case 0x08: return "BackSpace";
    case 0x09: return "Tab";
    case 0x0D: return "Return";
    case 0x1B: return "Escape";
    case 0x20: return "Space";
    case 0x2E: return "Delete";
    default: return "key " + std::to_string(code);
  }
}

// Where a key stands in its row of keys: F-keys by number, others by character.
int keyOrder(const std::string& name) {
  if (name.size() > 1 && name[0] == 'F') return 1000 + std::atoi(name.c_str() + 1);
  return name.size() == 1 ? name[0] : -1;
}

// Whether the text names the key: <kbd>K</kbd>, or a range "<kbd>A</kbd> to <kbd>B</kbd>" that
// holds it; with Control, <kbd>Control</kbd>+<kbd>K</kbd>.
bool names(const std::string& text, const std::string& key, bool control) {
  const std::string kbd = "<kbd>" + key + "</kbd>";
  if (control) return text.find("<kbd>Control</kbd>+" + kbd) != std::string::npos;
  if (text.find(kbd) != std::string::npos) return true;
  const std::regex range("<kbd>(\\w+)</kbd> to <kbd>(\\w+)</kbd>");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), range);
       it != std::sregex_iterator(); ++it) {
    const int low = keyOrder((*it)[1].str()), high = keyOrder((*it)[2].str()), k = keyOrder(key);
    if (low >= 0 && k >= low && k <= high && (low >= 1000) == (k >= 1000)) return true;
  }
  return false;
}

// The text of the chapter that begins with the heading of that id, up to the next chapter.
std::string chapter(const std::string& html, const char* id) {
  const size_t start = html.find(std::string("<h2 id=\"") + id + "\"");
  if (start == std::string::npos) return "";
  return html.substr(start, html.find("<h2 ", start + 1) - start);
}

}  // namespace

TEST(Manual, TheTableOfKeysNamesEveryKeyTheEditorsTake) {
  const std::string keys = chapter(manualText(), "gestures");
  ASSERT_FALSE(keys.empty()) << "a chapter of keys and gestures";
  // Every shortcut of the diagram editor's tools.
  for (int code = 0; code < 256; ++code)
    for (bool control : {false, true}) {
      const Shortcut s = shortcutFor(MODE_MOVE, code, control);
      if (s.action == SHORTCUT_NONE) continue;
      // A key that does the same with Control held is named once, without it.
      if (control && shortcutFor(MODE_MOVE, code, false).action == s.action) continue;
      EXPECT_TRUE(names(keys, keyName(code), control))
          << (control ? "Control+" : "") << keyName(code) << " is not in the table";
    }
  // The mesh-group editor's own key.
  EXPECT_TRUE(names(keys, keyName(kFitViewKey), false)) << "Fit View's key";
}
