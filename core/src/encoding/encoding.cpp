#include "encoding/encoding.h"

#include <uchardet/uchardet.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "encoding/coders.h"
#include "encoding_data.h"
#include "frame/fileio.h"
#include "frame/util.h"

namespace oc {

using encdata::Id;

struct Encoding {
  Id id;
};

namespace {

constexpr std::array<Encoding, encdata::kCount> make_encodings() {
  std::array<Encoding, encdata::kCount> a{};
  for (int i = 0; i < encdata::kCount; ++i) a[i].id = static_cast<Id>(i);
  return a;
}
constexpr std::array<Encoding, encdata::kCount> kEncodings = make_encodings();

EncodingRef ref(Id id) { return &kEncodings[id]; }

// The detector is slow on legacy input (about 12 MB/s) and learns only from
// bytes above ASCII: it reads the lines that hold such bytes, this many
// bytes of them, which decide as well as the whole file would.
constexpr size_t kDetectSample = 64 << 10;
// Context kept around a non-ASCII byte on a very long line.
constexpr size_t kLineContext = 256;
constexpr size_t kUtf16Probe = 4096;
constexpr size_t kBinaryProbe = 8192;

struct Bom {
  Id id;
  size_t len;
};

std::optional<Bom> sniff_bom(const Bytes &b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return Bom{encdata::UTF_8, 3};
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return Bom{encdata::UTF_16LE, 2};
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return Bom{encdata::UTF_16BE, 2};
  return std::nullopt;
}

// ---- a small Vietnamese check in front of the charset detector
//
// The detector misses short Vietnamese texts in windows-1258 (a name, a
// two-word title). Vietnamese is written in syllables of a narrow shape, with
// tone marks that windows-1258 mostly stores as combining bytes right after
// a vowel; text that reads as such syllables throughout, with at least one
// sign that only Vietnamese gives, is taken as windows-1258.

// Letters as the syllable check sees them: ASCII lower case, and upper-case
// stand-ins for the Vietnamese letters: A ă, B â, E ê, O ô, P ơ, W ư, D đ.
enum class VKind : uint8_t { Sep, Letter, TonedVowel, Tone, Foreign };
struct VByte {
  VKind kind;
  char letter;
};

constexpr std::array<VByte, 256> make_vietnamese_table() {
  std::array<VByte, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = {VKind::Sep, 0};
  for (int b = 'a'; b <= 'z'; ++b) t[b] = {VKind::Letter, static_cast<char>(b)};
  for (int b = 'A'; b <= 'Z'; ++b) t[b] = {VKind::Letter, static_cast<char>(b - 'A' + 'a')};
  for (int b = 0xC0; b <= 0xFF; ++b) t[b] = {VKind::Foreign, 0};
  for (int up = 0; up <= 0x20; up += 0x20) {
    for (int b : {0xC0, 0xC1}) t[b + up] = {VKind::TonedVowel, 'a'};
    for (int b : {0xC8, 0xC9}) t[b + up] = {VKind::TonedVowel, 'e'};
    t[0xCD + up] = {VKind::TonedVowel, 'i'};
    t[0xD3 + up] = {VKind::TonedVowel, 'o'};
    for (int b : {0xD9, 0xDA}) t[b + up] = {VKind::TonedVowel, 'u'};
    t[0xC2 + up] = {VKind::Letter, 'B'};
    t[0xC3 + up] = {VKind::Letter, 'A'};
    t[0xCA + up] = {VKind::Letter, 'E'};
    t[0xD0 + up] = {VKind::Letter, 'D'};
    t[0xD4 + up] = {VKind::Letter, 'O'};
    t[0xD5 + up] = {VKind::Letter, 'P'};
    t[0xDD + up] = {VKind::Letter, 'W'};
  }
  for (int b : {0xCC, 0xD2, 0xDE, 0xEC, 0xF2}) t[b] = {VKind::Tone, 0};
  t[0xD7] = t[0xF7] = t[0xFE] = {VKind::Sep, 0};  // ×, ÷, ₫
  return t;
}
constexpr std::array<VByte, 256> kVietnamese = make_vietnamese_table();

bool is_viet_vowel(char c) { return c != 0 && std::strchr("aABeEioOPuWy", c) != nullptr; }

bool is_syllable(std::string_view w) {
  static constexpr std::string_view kInitials[] = {
      "",  "b",  "c",   "ch", "d", "D",  "g",  "gh", "gi", "h", "k",  "kh", "l", "m",
      "n", "ng", "ngh", "nh", "p", "ph", "qu", "r",  "s",  "t", "th", "tr", "v", "x"};
  static constexpr std::string_view kFinals[] = {"", "c", "ch", "m", "n", "ng", "nh", "p", "t"};
  for (std::string_view ini : kInitials) {
    if (w.substr(0, ini.size()) != ini) continue;
    std::string_view rest = w.substr(ini.size());
    size_t v = 0;
    while (v < rest.size() && v < 3 && is_viet_vowel(rest[v])) ++v;
    for (size_t k = v; k >= 1; --k) {
      std::string_view fin = rest.substr(k);
      for (std::string_view f : kFinals)
        if (fin == f) return true;
    }
  }
  return false;
}

bool looks_vietnamese_1258(const uint8_t *p, size_t n) {
  size_t words = 0, words_ok = 0, marked = 0, marked_ok = 0, signs = 0;
  std::string word;
  bool foreign = false, high = false, bad_tone = false;
  int tones = 0;
  auto end_word = [&] {
    if (word.empty() && !foreign && !bad_tone) return;
    bool ok = !foreign && !bad_tone && tones <= 1 && is_syllable(word);
    ++words;
    words_ok += ok;
    if (high) {
      ++marked;
      marked_ok += ok;
    }
    word.clear();
    foreign = high = bad_tone = false;
    tones = 0;
  };
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = p[i];
    const VByte &v = kVietnamese[b];
    if (b >= 0x80 && v.kind != VKind::Sep) high = true;
    switch (v.kind) {
      case VKind::Sep:
        if (b == 0xFE) ++signs;
        end_word();
        break;
      case VKind::Letter:
        if (v.letter == 'D' || v.letter == 'P' || v.letter == 'W') ++signs;  // đ ơ ư
        word += v.letter;
        break;
      case VKind::TonedVowel:
        word += v.letter;
        ++tones;
        break;
      case VKind::Tone: {
        // A tone mark belongs right after an unmarked vowel.
        bool after_vowel = i > 0 && kVietnamese[p[i - 1]].kind == VKind::Letter &&
                           is_viet_vowel(kVietnamese[p[i - 1]].letter);
        if (after_vowel)
          ++signs;
        else
          bad_tone = true;
        ++tones;
        break;
      }
      case VKind::Foreign:
        foreign = true;
        break;
    }
  }
  end_word();
  return signs > 0 && marked > 0 && marked_ok * 10 >= marked * 9 && words_ok * 10 >= words * 8;
}

// The lines of the input that hold bytes above ASCII, whole up to
// kLineContext around the first such byte, at most kDetectSample bytes.
std::string detector_sample(const uint8_t *p, size_t n) {
  std::string sample;
  size_t i = 0;
  while (i < n && sample.size() < kDetectSample) {
    i += coders::ascii_prefix(p + i, n - i);
    if (i >= n) break;
    size_t from = i, to = i;
    while (from > 0 && p[from - 1] != '\n' && i - from < kLineContext) --from;
    // The detector takes a byte-order mark at the start of what it is given
    // as the answer; a line of the middle that begins like one must not look
    // like the start of the file.
    if (sample.empty() && from > 0) sample += '\n';
    const size_t room = kDetectSample - sample.size();
    const uint8_t *nl = static_cast<const uint8_t *>(std::memchr(p + i, '\n', n - i));
    to = nl ? static_cast<size_t>(nl - p) + 1 : n;
    to = std::min(to, from + room);
    sample.append(reinterpret_cast<const char *>(p + from), to - from);
    i = to;
  }
  return sample;
}

EncodingRef charset_detector(const uint8_t *p, size_t n) {
  const std::string sample = detector_sample(p, n);
  const auto *s = reinterpret_cast<const uint8_t *>(sample.data());
  const size_t m = sample.size();
  if (looks_vietnamese_1258(s, m)) return ref(encdata::WINDOWS_1258);
  uchardet_t u = uchardet_new();
  if (!u) return ref(encdata::WINDOWS_1252);
  std::string name;
  if (uchardet_handle_data(u, sample.data(), m) == 0) {
    uchardet_data_end(u);
    const char *cs = uchardet_get_charset(u);
    if (cs) name = cs;
  }
  uchardet_delete(u);
  return encoding_of_detector_answer(name);
}

struct Detected {
  EncodingRef enc;
  bool valid_utf8;  // the whole input was checked and is UTF-8
};

Detected detect_impl(const Bytes &bytes) {
  if (auto bom = sniff_bom(bytes)) return {ref(bom->id), false};
  if (coders::valid_utf8(bytes.data(), bytes.size())) return {ref(encdata::UTF_8), true};
  size_t n = bytes.size();
  if (n > 3) {
    size_t pairs = std::min(n, kUtf16Probe) / 2;
    size_t even = 0, odd = 0;
    for (size_t k = 0; k < pairs; ++k) {
      even += bytes[2 * k] == 0;
      odd += bytes[2 * k + 1] == 0;
    }
    if (10 * even < pairs && 10 * odd > 4 * pairs) return {ref(encdata::UTF_16LE), false};
    if (10 * even > 4 * pairs && 10 * odd < pairs) return {ref(encdata::UTF_16BE), false};
  }
  return {charset_detector(bytes.data(), n), false};
}

DecodedText decode_impl(const Bytes &bytes, EncodingRef enc, bool known_utf8) {
  DecodedText out;
  Id id = enc->id;
  size_t skip = 0;
  if (auto bom = sniff_bom(bytes); bom && bom->id == id) {
    skip = bom->len;
    out.has_bom = true;
  }
  const uint8_t *p = bytes.data() + skip;
  size_t n = bytes.size() - skip;
  std::string text;
  if (id == encdata::UTF_8 && known_utf8)
    text.assign(reinterpret_cast<const char *>(p), n);
  else if (id == encdata::WINDOWS_1258)
    text = coders::decode_1258_nfc(p, n, out.had_errors);
  else
    text = coders::decode(id, p, n, out.had_errors);
  if (id != encdata::UTF_16LE && id != encdata::UTF_16BE && n)
    out.is_binary = std::memchr(p, 0, std::min(n, kBinaryProbe)) != nullptr;
  if (std::memchr(text.data(), '\r', text.size())) {
    out.eol = detect_eol(text);
    out.text = normalize_eol(text);
  } else {
    out.text = std::move(text);  // LF or no line break at all: nothing to change
  }
  out.encoding = std::string(encoding_name(enc));
  return out;
}

}  // namespace

std::string_view encoding_name(EncodingRef e) { return encdata::kNames[e->id]; }

EncodingRef encoding_of_detector_answer(std::string_view name) {
  auto r = lookup(name);
  // Answers outside the Standard, and those it sends to "replacement"
  // (ISO-2022-KR, HZ-GB-2312, ...), read best as windows-1252.
  if (!r.ok() || r.value()->id == encdata::REPLACEMENT) return ref(encdata::WINDOWS_1252);
  return r.value();
}

std::vector<std::string> supported_encodings() {
  return {"UTF-8",        "UTF-16LE",     "UTF-16BE",     "windows-1258", "windows-1252",
          "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
          "windows-1256", "windows-1257", "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-15",
          "KOI8-R",       "Shift_JIS",    "EUC-JP",       "EUC-KR",       "GBK",
          "gb18030",      "Big5",         "macintosh"};
}

Result<EncodingRef> lookup(std::string_view label) {
  auto is_ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
  size_t a = 0, b = label.size();
  while (a < b && is_ws(label[a])) ++a;
  while (b > a && is_ws(label[b - 1])) --b;
  std::string key(label.substr(a, b - a));
  for (char &c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const encdata::Label *first = encdata::kLabels, *last = encdata::kLabels + encdata::kLabelCount;
  auto it = std::lower_bound(first, last, key, [](const encdata::Label &l, const std::string &k) {
    return std::strcmp(l.label, k.c_str()) < 0;
  });
  if (it == last || key != it->label) return invalid("unknown encoding " + std::string(label));
  return ref(static_cast<Id>(it->id));
}

EncodingRef detect(const Bytes &bytes) { return detect_impl(bytes).enc; }

DecodedText decode_with_encoding(const Bytes &bytes, EncodingRef enc) {
  return decode_impl(bytes, enc, false);
}

DecodedText decode_bytes(const Bytes &bytes) {
  Detected d = detect_impl(bytes);
  return decode_impl(bytes, d.enc, d.valid_utf8);
}

Result<DecodedText> decode_bytes_as(const Bytes &bytes, const std::string &encoding) {
  auto enc = lookup(encoding);
  if (!enc.ok()) return enc.take_error();
  return decode_with_encoding(bytes, enc.value());
}

std::string detect_encoding(const Bytes &bytes) {
  return std::string(encoding_name(detect(bytes)));
}

static Result<Bytes> read_whole_file(const std::string &path) {
  if (auto e = fileio::path_error(path)) return std::move(*e);
  return fileio::read_regular_file(path, fileio::kNoCap);
}

Result<DecodedText> open_text_file(const std::string &path) {
  auto data = read_whole_file(path);
  if (!data.ok()) return data.take_error();
  return decode_bytes(data.value());
}

Result<DecodedText> open_text_file_as(const std::string &path, const std::string &encoding) {
  auto data = read_whole_file(path);
  if (!data.ok()) return data.take_error();
  return decode_bytes_as(data.value(), encoding);
}

LineEnding detect_eol(std::string_view text) {
  size_t lf_total = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  size_t crlf = 0, cr = 0;
  const char *p = text.data(), *end = p + text.size();
  while (p < end) {
    const char *q = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    if (!q) break;
    if (q + 1 < end && q[1] == '\n')
      ++crlf;
    else
      ++cr;
    p = q + 1;
  }
  size_t lf = lf_total - crlf;
  if (cr > lf && cr > crlf) return LineEnding::Cr;
  if (crlf > lf) return LineEnding::Crlf;
  return LineEnding::Lf;
}

std::string normalize_eol(std::string_view text) {
  const char *p = text.data(), *end = p + text.size();
  const char *q = static_cast<const char *>(std::memchr(p, '\r', text.size()));
  if (!q) return std::string(text);
  std::string out;
  out.reserve(text.size());
  while (q) {
    out.append(p, q);
    if (q + 1 < end && q[1] == '\n') {
      p = q + 1;  // the LF is copied with the next run
    } else {
      out += '\n';
      p = q + 1;
    }
    q = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
  }
  out.append(p, end);
  return out;
}

namespace {

// The windows-1258 form of one cluster (a character and the combining marks
// after it): NFC if the code page holds it, else the composed base letter
// followed by the Vietnamese tone marks, else NFC all the same.
class Form1258 {
 public:
  Form1258() {
    UErrorCode status = U_ZERO_ERROR;
    nfc_ = icu::Normalizer2::getNFCInstance(status);
    nfd_ = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) throw Panic("normaliser unavailable");
  }

  std::string of(std::string_view cluster) const {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(cluster.data(), static_cast<int32_t>(cluster.size())));
    UErrorCode st = U_ZERO_ERROR;
    icu::UnicodeString composed = nfc_->normalize(u, st);
    if (U_FAILURE(st)) throw Panic("NFC normalisation failed");
    std::string out;
    if (representable(composed)) return composed.toUTF8String(out);
    icu::UnicodeString decomposed = nfd_->normalize(u, st);
    icu::UnicodeString base, tones;
    for (int32_t k = 0; k < decomposed.length();) {
      UChar32 c = decomposed.char32At(k);
      k += U16_LENGTH(c);
      (is_tone(c) ? tones : base).append(c);
    }
    icu::UnicodeString candidate = nfc_->normalize(base, st);
    if (U_FAILURE(st)) throw Panic("NFC normalisation failed");
    candidate.append(tones);
    if (representable(candidate)) return candidate.toUTF8String(out);
    return composed.toUTF8String(out);
  }

 private:
  static bool is_tone(UChar32 c) {
    return c == 0x300 || c == 0x301 || c == 0x303 || c == 0x309 || c == 0x323;
  }
  static bool representable(const icu::UnicodeString &s) {
    for (int32_t k = 0; k < s.length();) {
      UChar32 c = s.char32At(k);
      k += U16_LENGTH(c);
      if (!coders::in_1258(static_cast<char32_t>(c))) return false;
    }
    return true;
  }
  const icu::Normalizer2 *nfc_ = nullptr, *nfd_ = nullptr;
};

// Walks the clusters of a text for the windows-1258 form. The sink takes
// runs of ASCII that stand alone, lone characters without marks, and
// clusters with marks; it answers false to stop.
template <class Sink>
bool walk_1258(std::string_view text, Sink &sink) {
  const auto *s = reinterpret_cast<const uint8_t *>(text.data());
  size_t n = text.size(), i = 0;
  auto next = [&](size_t at, char32_t &c) {
    uint8_t b = s[at];
    if (b < 0x80) {
      c = b;
      return at + 1;
    }
    // Well-formed two- and three-byte sequences without the special ranges
    // of E0 and ED: nearly every letter of a Vietnamese text.
    if (b >= 0xC2 && b <= 0xDF && at + 1 < n && (s[at + 1] & 0xC0) == 0x80) {
      c = (char32_t(b & 0x1F) << 6) | (s[at + 1] & 0x3F);
      return at + 2;
    }
    if (b >= 0xE1 && b <= 0xEF && b != 0xED && at + 2 < n && (s[at + 1] & 0xC0) == 0x80 &&
        (s[at + 2] & 0xC0) == 0x80) {
      c = (char32_t(b & 0x0F) << 12) | (char32_t(s[at + 1] & 0x3F) << 6) | (s[at + 2] & 0x3F);
      return at + 3;
    }
    UChar32 u;
    int32_t k = static_cast<int32_t>(at);
    U8_NEXT(s, k, static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)), u);
    c = u < 0 ? 0xFFFD : static_cast<char32_t>(u);
    return static_cast<size_t>(k);
  };
  // The common cases without a property look-up: nothing below U+0300 is a
  // mark, the combining diacritics block is, and the Vietnamese letters of
  // Latin Extended Additional are not.
  auto is_mark = [](char32_t c) {
    if (c < 0x300 || (c >= 0x1E00 && c <= 0x1EFF)) return false;
    if (c < 0x370) return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
  };
  // The character after a cluster is read to see that it is no mark; it is
  // kept for the next round instead of being read again.
  size_t ahead_at = SIZE_MAX, ahead_end = 0;
  char32_t ahead = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      size_t a = coders::ascii_prefix(s + i, n - i);
      if (a > 1) {
        // All but the last ASCII character stand alone; the last may take marks.
        if (!sink.ascii(text.substr(i, a - 1))) return false;
        i += a - 1;
      }
    }
    size_t start = i;
    char32_t first;
    size_t j = ahead_at == i ? (first = ahead, ahead_end) : next(i, first);
    bool marks = false;
    while (j < n) {
      char32_t m;
      size_t k = next(j, m);
      if (!is_mark(m)) {
        ahead_at = j;
        ahead_end = k;
        ahead = m;
        break;
      }
      j = k;
      marks = true;
    }
    std::string_view cluster = text.substr(start, j - start);
    if (!(marks ? sink.cluster(cluster) : sink.lone(first, cluster))) return false;
    i = j;
  }
  return true;
}

// Lone characters recur all through a Vietnamese text: each distinct one is
// worked out once per call.
template <class V>
class LoneCache {
 public:
  template <class Make>
  const V &get(char32_t c, Make make) {
    if (c < kDirect) {
      if (index_.empty()) index_.assign(kDirect, -1);
      int32_t &slot = index_[c];
      if (slot < 0) {
        slot = static_cast<int32_t>(values_.size());
        values_.push_back(make());
      }
      return values_[static_cast<size_t>(slot)];
    }
    auto it = far_.find(c);
    if (it == far_.end()) it = far_.emplace(c, make()).first;
    return it->second;
  }

 private:
  static constexpr char32_t kDirect = 0x2000;
  std::vector<int32_t> index_;
  std::vector<V> values_;
  std::unordered_map<char32_t, V> far_;
};

struct FormTextSink {
  const Form1258 &form;
  std::string &out;
  LoneCache<std::string> cache;
  bool ascii(std::string_view run) {
    out.append(run);
    return true;
  }
  bool lone(char32_t c, std::string_view utf8) {
    if (coders::in_1258(c))
      out.append(utf8);
    else
      out.append(cache.get(c, [&] { return form.of(utf8); }));
    return true;
  }
  bool cluster(std::string_view utf8) {
    out.append(form.of(utf8));
    return true;
  }
};

class Encode1258Sink {
 public:
  Encode1258Sink(const Form1258 &form, Bytes &out) : form_(form), out_(out) {}
  ~Encode1258Sink() { flush(); }
  bool ascii(std::string_view run) {
    put(reinterpret_cast<const uint8_t *>(run.data()), run.size());
    return true;
  }
  bool lone(char32_t c, std::string_view utf8) {
    if (uint8_t direct = c < 0x80 ? static_cast<uint8_t>(c) : coders::byte_in_1258(c)) {
      put(&direct, 1);
      return true;
    }
    const Small &b = cache_.get(c, [&] {
      Small r{};
      Bytes enc;
      if (coders::encode(encdata::WINDOWS_1258, form_.of(utf8), enc) && !enc.empty() &&
          enc.size() <= sizeof r.b) {
        r.len = static_cast<uint8_t>(enc.size());
        std::memcpy(r.b, enc.data(), enc.size());
      }
      return r;
    });
    put(b.b, b.len);
    return b.len != 0;
  }
  bool cluster(std::string_view utf8) {
    flush();
    return coders::encode(encdata::WINDOWS_1258, form_.of(utf8), out_);
  }

 private:
  // A lone character's bytes; len 0 when it has none.
  struct Small {
    uint8_t len;
    uint8_t b[7];
  };
  void put(const uint8_t *p, size_t k) {
    if (len_ + k > sizeof buf_) {
      flush();
      if (k > sizeof buf_) {
        out_.insert(out_.end(), p, p + k);
        return;
      }
    }
    std::memcpy(buf_ + len_, p, k);
    len_ += k;
  }
  void flush() {
    out_.insert(out_.end(), buf_, buf_ + len_);
    len_ = 0;
  }
  const Form1258 &form_;
  Bytes &out_;
  LoneCache<Small> cache_;
  uint8_t buf_[8192];
  size_t len_ = 0;
};

}  // namespace

std::string to_1258_form(std::string_view text) {
  Form1258 form;
  std::string out;
  out.reserve(text.size());
  FormTextSink sink{form, out, {}};
  walk_1258(text, sink);
  return out;
}

Result<Bytes> encode_text(const std::string &text, const std::string &encoding, bool bom,
                          LineEnding eol) {
  auto enc = lookup(encoding);
  if (!enc.ok()) return enc.take_error();
  Id id = enc.value()->id;
  // The replacement encoding has no encoder of its own: writing with it would
  // replace the file by U+FFFD.
  if (id == encdata::REPLACEMENT)
    return invalid("cannot encode text in " + std::string(encoding_name(enc.value())));
  std::string converted;
  const std::string *src = &text;
  if (eol != LineEnding::Lf) {
    std::string lf = normalize_eol(text);
    std::string_view ending = eol == LineEnding::Crlf ? "\r\n" : "\r";
    converted.reserve(lf.size() + lf.size() / 16);
    size_t at = 0;
    for (size_t nl; (nl = lf.find('\n', at)) != std::string::npos; at = nl + 1) {
      converted.append(lf, at, nl - at);
      converted.append(ending);
    }
    converted.append(lf, at, std::string::npos);
    src = &converted;
  }
  Bytes out;
  if (id == encdata::UTF_16LE || id == encdata::UTF_16BE) {
    if (bom) {
      if (id == encdata::UTF_16LE)
        out = {0xFF, 0xFE};
      else
        out = {0xFE, 0xFF};
    }
    coders::encode(id, *src, out);
    return out;
  }
  if (bom && id == encdata::UTF_8) out = {0xEF, 0xBB, 0xBF};
  bool ok;
  if (id == encdata::WINDOWS_1258) {
    // to_1258_form and the encoder in one pass.
    Form1258 form;
    out.reserve(out.size() + src->size());
    Encode1258Sink sink(form, out);
    ok = walk_1258(*src, sink);
  } else {
    ok = coders::encode(id, *src, out);
  }
  if (!ok)
    return invalid("some characters cannot be represented in " +
                   std::string(encoding_name(enc.value())));
  return out;
}

Status save_text_file(const std::string &path, const std::string &text, const std::string &encoding,
                      bool bom, LineEnding eol) {
  auto bytes = encode_text(text, encoding, bom, eol);
  if (!bytes.ok()) return bytes.take_error();
  return atomic_write(path, bytes.value());
}

}  // namespace oc
