#include "markdown/markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "frame/lib.h"
#include "frame/util.h"

namespace oc {

namespace {

// Footnotes on; raw HTML passes through (the page's content security policy
// keeps scripts from running). No smart punctuation, no autolinks, no tag filter.
constexpr int kOptions = CMARK_OPT_FOOTNOTES | CMARK_OPT_UNSAFE;
constexpr const char *kExtensions[] = {"table", "strikethrough", "tasklist"};

// The registry of cmark-gfm is a plain global list filled without a lock, so
// the first calls may race; afterwards it is only read.
void ensure_extensions() {
  static std::once_flag once;
  std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

// cmark-gfm keeps one process-wide table of the characters that stop the
// inline scanner; every parse adds the extensions' characters ("~" of
// strikethrough) when it starts its inline pass and removes them when it
// ends. Two inline passes at once would lose each other's strikethrough, so
// they take turns; the block pass before them runs in parallel.
std::mutex &inline_pass_lock() {
  static std::mutex m;
  return m;
}

// ---- Unicode helpers

UChar32 next_char(std::string_view s, size_t &i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return -1;
  }
  UChar32 c = b & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    c = (c << 6) | (t & 0x3F);
  }
  i += n;
  return c;
}

bool is_space(UChar32 c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return c > 0 && u_isUWhiteSpace(c);
}

std::string_view trim_ws(std::string_view s) {
  size_t b = s.size(), e = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    UChar32 c = next_char(s, i);
    if (!is_space(c)) {
      if (b == s.size()) b = at;
      e = i;
    }
  }
  return b == s.size() ? std::string_view() : s.substr(b, e - b);
}

bool is_alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  int8_t t = u_charType(c);
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// The full lower-case mapping of one character taken by itself.
void append_lower(std::string &out, UChar32 c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  UChar src[2], dst[8];
  int32_t n = 0;
  U16_APPEND_UNSAFE(src, n, c);
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = u_strToLower(dst, 8, src, n, "", &status);
  if (U_FAILURE(status) || len > 8) {
    append_utf8(out, static_cast<char32_t>(c));
    return;
  }
  for (int32_t k = 0; k < len;) {
    UChar32 d;
    U16_NEXT(dst, k, len, d);
    append_utf8(out, static_cast<char32_t>(d));
  }
}

// ---- heading attribute blocks

struct Attributes {
  std::optional<std::string> id;
  std::vector<std::string> classes;
};

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A trailing "{#id .class}" block: after trailing blanks the text ends in
// "}", and the nearest "{" before it has no brace, angle bracket, backslash
// or line break in between. Tokens of more than one character starting with
// "#" give the id (the last one counts), with "." a class; others are ignored.
// On success `text` is cut before the block and its blanks.
std::optional<Attributes> take_attribute_block(std::string &text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' ||
                     text[end - 1] == '\r'))
    --end;
  if (end == 0 || text[end - 1] != '}') return std::nullopt;
  size_t close = end - 1, open = close;
  constexpr std::string_view kStops = "{}<>\\\n\r";
  while (open > 0 && kStops.find(text[open - 1]) == std::string_view::npos) --open;
  if (open == 0 || text[open - 1] != '{') return std::nullopt;
  std::string_view inside = std::string_view(text).substr(open, close - open);
  Attributes attrs;
  for (size_t i = 0; i < inside.size();) {
    while (i < inside.size() && is_ascii_space(inside[i])) ++i;
    size_t start = i;
    while (i < inside.size() && !is_ascii_space(inside[i])) ++i;
    std::string_view token = inside.substr(start, i - start);
    if (token.size() < 2) continue;
    if (token[0] == '#')
      attrs.id = std::string(token.substr(1));
    else if (token[0] == '.')
      attrs.classes.emplace_back(token.substr(1));
  }
  size_t cut = open - 1;
  while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == '\t')) --cut;
  text.resize(cut);
  return attrs;
}

// ---- the parsed document

struct Heading {
  cmark_node *node = nullptr;
  MdHeading entry;
  Attributes attrs;
};

// One parse of a text; headings are collected in document order with their
// outline entries. Nodes detached while giving headings their ids stay alive
// until the document goes, after rendering.
class Document {
 public:
  explicit Document(std::string_view text)
      : text_(text), has_cr_(text.find('\r') != std::string_view::npos) {
    ensure_extensions();
    parser_ = cmark_parser_new(kOptions);
    try {
      if (!parser_) throw Panic("markdown parser unavailable");
      for (const char *name : kExtensions) {
        cmark_syntax_extension *ext = cmark_find_syntax_extension(name);
        if (!ext) throw Panic(std::string("markdown extension missing: ") + name);
        cmark_parser_attach_syntax_extension(parser_, ext);
      }
      cmark_parser_feed(parser_, text.data(), text.size());
      {
        std::lock_guard<std::mutex> lock(inline_pass_lock());
        root_ = cmark_parser_finish(parser_);
      }
      if (!root_) throw Panic("markdown parser failed");
      collect();
    } catch (...) {
      release();
      throw;
    }
  }
  ~Document() { release(); }
  Document(const Document &) = delete;
  Document &operator=(const Document &) = delete;

  std::vector<Heading> &headings() { return headings_; }

  // Replaces each heading by a custom block holding a custom inline whose
  // tags carry the id, so the renderer writes "<hN id=...>...</hN>" and
  // nothing else changes.
  void give_ids() {
    for (Heading &h : headings_) {
      std::string open = "<h" + to_dec(uint32_t{h.entry.level}) + " id=\"";
      append_html_escaped(open, h.entry.anchor);
      open += '"';
      if (!h.attrs.classes.empty()) {
        open += " class=\"";
        for (size_t k = 0; k < h.attrs.classes.size(); ++k) {
          if (k) open += ' ';
          append_html_escaped(open, h.attrs.classes[k]);
        }
        open += '"';
      }
      open += '>';
      std::string close = "</h" + to_dec(uint32_t{h.entry.level}) + ">";

      cmark_node *block = cmark_node_new(CMARK_NODE_CUSTOM_BLOCK);
      cmark_node *inl = cmark_node_new(CMARK_NODE_CUSTOM_INLINE);
      cmark_node_set_on_enter(block, "");
      cmark_node_set_on_exit(block, "");
      cmark_node_set_on_enter(inl, open.c_str());
      cmark_node_set_on_exit(inl, close.c_str());
      if (!cmark_node_append_child(block, inl) || !cmark_node_replace(h.node, block)) {
        // The heading stays as the renderer writes it, without an id.
        cmark_node_free(block);
        continue;
      }
      while (cmark_node *child = cmark_node_first_child(h.node)) {
        if (!cmark_node_append_child(inl, child)) {
          cmark_node_unlink(child);
          detached_.push_back(child);
        }
      }
      detached_.push_back(h.node);
      h.node = nullptr;
    }
  }

  std::string render() {
    char *html = cmark_render_html(root_, kOptions, cmark_parser_get_syntax_extensions(parser_));
    std::string out;
    out.reserve(text_.size() + text_.size() / 2);
    if (html) {
      out += html;
      cmark_get_default_mem_allocator()->free(html);
    }
    return mend_utf8(std::move(out));
  }

 private:
  void release() {
    for (cmark_node *n : detached_) cmark_node_free(n);
    detached_.clear();
    if (root_) cmark_node_free(root_);
    root_ = nullptr;
    if (parser_) cmark_parser_free(parser_);
    parser_ = nullptr;
  }

  // Headings are blocks, so the walk enters only the blocks that can hold
  // blocks and never the inlines, which make up most of the tree.
  static bool holds_blocks(cmark_node *n) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_DOCUMENT:
      case CMARK_NODE_BLOCK_QUOTE:
      case CMARK_NODE_LIST:
      case CMARK_NODE_ITEM:
      case CMARK_NODE_FOOTNOTE_DEFINITION:
      case CMARK_NODE_CUSTOM_BLOCK:
        return true;
      default:
        return false;
    }
  }

  void collect() {
    std::vector<cmark_node *> nodes;
    cmark_node *n = cmark_node_first_child(root_);
    while (n) {
      if (cmark_node_get_type(n) == CMARK_NODE_HEADING) nodes.push_back(n);
      if (holds_blocks(n) && cmark_node_first_child(n)) {
        n = cmark_node_first_child(n);
        continue;
      }
      while (n != root_ && !cmark_node_next(n)) n = cmark_node_parent(n);
      n = n == root_ ? nullptr : cmark_node_next(n);
    }

    std::unordered_map<std::string, uint32_t> used;
    headings_.reserve(nodes.size());
    for (cmark_node *n : nodes) {
      Heading h;
      h.node = n;
      int level = cmark_node_get_heading_level(n);
      h.entry.level = static_cast<uint8_t>(level < 1 ? 1 : level > 6 ? 6 : level);
      if (cmark_node *last = last_text(n); last && ends_in_brace(last)) {
        // The inline parser splits text at characters that might open
        // emphasis or links; joined again, the last text holds the whole
        // trailing attribute block.
        cmark_consolidate_text_nodes(n);
        last = last_text(n);
        const char *lit = cmark_node_get_literal(last);
        std::string literal = lit ? lit : "";
        if (auto attrs = take_attribute_block(literal)) {
          h.attrs = std::move(*attrs);
          cmark_node_set_literal(last, literal.c_str());
        }
      }
      h.entry.text = gather_text(n);
      h.entry.line = source_line(cmark_node_get_start_line(n));
      if (h.attrs.id) {
        h.entry.anchor = *h.attrs.id;
      } else {
        std::string s = md::slug(h.entry.text);
        uint32_t &count = used[s];
        h.entry.anchor = count == 0 ? s : s + "-" + to_dec(count);
        ++count;
      }
      headings_.push_back(std::move(h));
    }
  }

  static cmark_node *last_text(cmark_node *heading) {
    cmark_node *last = cmark_node_last_child(heading);
    return last && cmark_node_get_type(last) == CMARK_NODE_TEXT ? last : nullptr;
  }

  static bool ends_in_brace(cmark_node *text) {
    const char *lit = cmark_node_get_literal(text);
    if (!lit) return false;
    size_t n = std::strlen(lit);
    while (n > 0 &&
           (lit[n - 1] == ' ' || lit[n - 1] == '\t' || lit[n - 1] == '\n' || lit[n - 1] == '\r'))
      --n;
    return n > 0 && lit[n - 1] == '}';
  }

  static std::string gather_text(cmark_node *heading) {
    std::string text;
    cmark_iter *it = cmark_iter_new(heading);
    for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
      if (ev != CMARK_EVENT_ENTER) continue;
      cmark_node *n = cmark_iter_get_node(it);
      cmark_node_type t = cmark_node_get_type(n);
      if (t == CMARK_NODE_TEXT || t == CMARK_NODE_CODE) {
        const char *lit = cmark_node_get_literal(n);
        if (lit) text += lit;
      }
    }
    cmark_iter_free(it);
    return mend_utf8(std::move(text));
  }

  // cmark-gfm cuts the text of an unmatched footnote reference whose brackets
  // span lines at a length measured across the two lines, which can end
  // inside a character; a text that is not UTF-8 must not leave the core.
  static std::string mend_utf8(std::string s) {
    if (is_valid_utf8(s)) return s;
    return utf8_lossy(s);
  }

  // The parser counts a lone CR as a line break too; the outline counts only
  // line feeds before the heading.
  uint32_t source_line(int parser_line) {
    if (parser_line < 1) return 1;
    if (!has_cr_) return static_cast<uint32_t>(parser_line);
    if (lf_before_line_.empty()) {
      lf_before_line_.push_back(0);  // unused: lines count from 1
      lf_before_line_.push_back(0);
      uint32_t lf = 0;
      for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') {
          lf_before_line_.push_back(++lf);
        } else if (text_[i] == '\r') {
          if (i + 1 < text_.size() && text_[i + 1] == '\n') {
            ++i;
            ++lf;
          }
          lf_before_line_.push_back(lf);
        }
      }
    }
    size_t k = static_cast<size_t>(parser_line);
    return 1 + (k < lf_before_line_.size() ? lf_before_line_[k] : lf_before_line_.back());
  }

  std::string_view text_;
  bool has_cr_;
  cmark_parser *parser_ = nullptr;
  cmark_node *root_ = nullptr;
  std::vector<Heading> headings_;
  std::vector<cmark_node *> detached_;
  std::vector<uint32_t> lf_before_line_;
};

struct Palette {
  const char *scheme, *background, *text, *quote, *rule, *code;
};
constexpr Palette kLight = {"light", "#ffffff", "#1f2328", "#59636e", "#d1d9e0", "#f6f8fa"};
constexpr Palette kDark = {"dark", "#1e1e1e", "#e6e6e6", "#a0a0a0", "#3a3a3a", "#2a2a2a"};

std::string page(std::string_view body, bool dark, std::string_view accent) {
  const Palette &p = dark ? kDark : kLight;
  if (!md::is_plain_css_colour(accent)) accent = md::kDefaultAccent;
  std::string s;
  s.reserve(body.size() + 1600);
  s += "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
       "content=\"width=device-width, initial-scale=1\">\n";
  s += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src * "
       "data:; style-src 'unsafe-inline'\">\n";
  s += "<style>\n";
  s += ":root{color-scheme:";
  s += p.scheme;
  s += "}\nbody{background:";
  s += p.background;
  s += ";color:";
  s += p.text;
  s += ";font:16px/1.6 -apple-system,\"Segoe UI\",Roboto,\"Helvetica Neue\",sans-serif;"
       "margin:0;padding:20px 28px;word-wrap:break-word}\n";
  s += "h1,h2{border-bottom:1px solid ";
  s += p.rule;
  s += ";padding-bottom:.3em}\na{color:";
  s += accent;
  s += "}\ncode,pre{font-family:ui-monospace,\"SF Mono\",Menlo,Consolas,monospace;"
       "font-size:.9em}\ncode{background:";
  s += p.code;
  s += ";padding:.15em .35em;border-radius:5px}\npre{background:";
  s += p.code;
  s += ";padding:14px 16px;border-radius:8px;overflow:auto;border:1px solid ";
  s += p.rule;
  s += "}\npre code{background:none;padding:0}\ntable{border-collapse:collapse;margin:1em 0}\n"
       "th,td{border:1px solid ";
  s += p.rule;
  s += ";padding:6px 14px}\nth{background:";
  s += p.code;
  s += "}\nblockquote{margin:1em 0;padding:.6em 1em;border-left:4px solid ";
  s += accent;
  s += ";background:color-mix(in srgb,";
  s += accent;
  s += " 12%,transparent);color:";
  s += p.quote;
  s += ";border-radius:4px}\nimg{max-width:100%}\nhr{border:0;border-top:1px solid ";
  s += p.rule;
  s += "}\n</style></head><body>";
  s += body;
  s += "</body></html>";
  return s;
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

namespace md {

std::string slug(std::string_view heading_text) {
  std::string_view t = trim_ws(heading_text);
  std::string lower;
  lower.reserve(t.size());
  for (size_t i = 0; i < t.size();) {
    UChar32 c = next_char(t, i);
    if (c >= 0) append_lower(lower, c);
  }
  std::string out;
  out.reserve(lower.size());
  for (size_t i = 0; i < lower.size();) {
    size_t at = i;
    UChar32 c = next_char(lower, i);
    if (c == '-' || c == '_' || (c >= 0 && is_alphanumeric(c)))
      out.append(lower, at, i - at);
    else if (is_space(c))
      out += '-';
  }
  if (out.empty()) out = "section";
  return out;
}

bool is_plain_css_colour(std::string_view a) {
  if (a.empty() || a.size() > 64) return false;
  if (a[0] == '#') {
    size_t n = a.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    for (char c : a.substr(1))
      if (!is_hex(c)) return false;
    return true;
  }
  size_t name = 0;
  while (name < a.size() && is_letter(a[name])) ++name;
  if (name == a.size()) return true;
  std::string fn;
  for (char c : a.substr(0, name)) fn += static_cast<char>(c | 0x20);
  if (fn != "rgb" && fn != "rgba" && fn != "hsl" && fn != "hsla") return false;
  if (a[name] != '(' || a.back() != ')') return false;
  constexpr std::string_view kPunct = " .,%/+-";
  for (char c : a.substr(name + 1, a.size() - name - 2))
    if (!is_letter(c) && !(c >= '0' && c <= '9') && kPunct.find(c) == std::string_view::npos)
      return false;
  return true;
}

uint32_t reader_font_px(float font_scale) {
  float s = std::isfinite(font_scale) ? font_scale : 1.0f;
  s = s < 0.5f ? 0.5f : s > 3.0f ? 3.0f : s;
  return static_cast<uint32_t>(std::round(s * 17.0f));
}

}  // namespace md

std::vector<MdHeading> markdown_outline(std::string_view markdown) {
  Document doc(markdown);
  std::vector<MdHeading> out;
  out.reserve(doc.headings().size());
  for (Heading &h : doc.headings()) out.push_back(std::move(h.entry));
  return out;
}

std::string markdown_to_html(std::string_view markdown) {
  Document doc(markdown);
  doc.give_ids();
  return doc.render();
}

std::string markdown_preview_page(std::string_view markdown, bool dark, std::string_view accent) {
  return page(markdown_to_html(markdown), dark, accent);
}

std::string markdown_reader_page(std::string_view markdown, bool dark, std::string_view accent,
                                 float font_scale) {
  std::string p = markdown_preview_page(markdown, dark, accent);
  std::string style = "body{font-size:" + to_dec(md::reader_font_px(font_scale)) +
                      "px;line-height:1.7;padding:28px 24px 80px}body>*{max-width:760px;"
                      "margin-left:auto;margin-right:auto}h1,h2,h3{scroll-margin-top:12px}\n"
                      "</style>";
  size_t at = p.find("</style>");
  if (at != std::string::npos) p.replace(at, 8, style);
  return p;
}

}  // namespace oc
