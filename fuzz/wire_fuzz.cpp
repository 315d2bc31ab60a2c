// The value-encoding readers on any bytes: a lifted value lowers back to
// exactly the bytes it came from; anything else is refused with a message.
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "frame/records.h"
#include "frame/wire.h"

namespace {

template <class T>
void roundtrip(const uint8_t *data, size_t size) {
  try {
    T v = oc::wire::lift_bytes<T>(data, size);
    oc::wire::ByteSink s;
    oc::wire::write(s, v);
    FUZZ_CHECK(s.size() == size);
    FUZZ_CHECK(size == 0 || std::equal(data, data + size, s.data()));
  } catch (const oc::wire::WireError &e) {
    FUZZ_CHECK(e.what()[0] != '\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the argument type, as the core reads them.
  const uint8_t *p = data + 1;
  size_t n = size - 1;
  switch (data[0] % 7) {
    case 0:
      roundtrip<oc::SearchOptions>(p, n);
      break;
    case 1:
      roundtrip<oc::FolderFilter>(p, n);
      break;
    case 2:
      roundtrip<oc::Session>(p, n);
      break;
    case 3:
      roundtrip<std::optional<oc::TextRange>>(p, n);
      break;
    case 4:
      roundtrip<std::vector<std::string>>(p, n);
      break;
    case 5:
      roundtrip<std::vector<uint8_t>>(p, n);
      break;
    case 6:
      roundtrip<oc::LineEnding>(p, n);
      break;
  }
  return 0;
}
