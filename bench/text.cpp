// The trimmed copy of a UTF-8 text into a record field against a plain
// memcpy of the same bytes into the same field, in the same run:
//  - code page 65001, an ASCII and a multibyte text;
//  - code page 1252 with an ASCII text (the copy without a converter);
//  - code pages 1252 and 932 with texts they must convert (through iconv),
//    for scale.
// Each text is cut by the field, so the copy also finds a character boundary.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ratio_reporter.h"
#include "text/text.h"

namespace {

namespace text = zurav::text;

constexpr std::size_t kField = 51;  // a company name

// 60 bytes of a name as the control delivers it, with blanks around.
const std::string& ascii_name() {
  static const std::string s = "  Carton works and folding boxes of the north, Bradford  ";
  return s;
}
const std::string& multibyte_name() {
  static const std::string s =
      "  M\xC3\xBCller Kartonagen Stra\xC3\x9F" "e \xE2\x82\xAC 12, S\xC3\xA3o Paulo \xC3\xA9\xC3\xA9\xC3\xA9  ";
  return s;
}
const std::string& japanese_name() {
  static const std::string s =
      "  \xE6\x9D\xB1\xE4\xBA\xAC\xE7\xB4\x99\xE5\x99\xA8\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A"
      "\xE7\xA4\xBE \xE5\xA4\xA7\xE9\x98\xAA\xE5\xB7\xA5\xE5\xA0\xB4 \xE7\xAC\xAC\xE4\xBA\x8C  ";
  return s;
}

void copy_utf8(benchmark::State& state, int code_page, const std::string& utf8) {
  if (!text::set_code_page(code_page)) std::abort();
  char field[kField];
  for (auto _ : state) {
    text::trimmed_copy_utf8(field, sizeof field, utf8);
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
  }
  text::set_code_page(text::kUtf8);
}

// The raw twin: the same bytes, cut to the field, copied as they are.
void copy_raw(benchmark::State& state, const std::string& bytes) {
  char field[kField];
  const std::size_t n = bytes.size() < kField - 1 ? bytes.size() : kField - 1;
  for (auto _ : state) {
    std::memcpy(field, bytes.data(), n);
    field[n] = '\0';
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
  }
}

void BM_memcpy_ascii(benchmark::State& state) { copy_raw(state, ascii_name()); }
void BM_utf8_field_ascii(benchmark::State& state) { copy_utf8(state, text::kUtf8, ascii_name()); }
void BM_memcpy_multibyte(benchmark::State& state) { copy_raw(state, multibyte_name()); }
void BM_utf8_field_multibyte(benchmark::State& state) {
  copy_utf8(state, text::kUtf8, multibyte_name());
}
void BM_1252_field_ascii(benchmark::State& state) {
  copy_utf8(state, text::kWestern, ascii_name());
}
void BM_1252_field_multibyte(benchmark::State& state) {
  copy_utf8(state, text::kWestern, multibyte_name());
}
void BM_memcpy_japanese(benchmark::State& state) { copy_raw(state, japanese_name()); }
void BM_932_field_japanese(benchmark::State& state) {
  copy_utf8(state, text::kJapanese, japanese_name());
}

BENCHMARK(BM_memcpy_ascii);
BENCHMARK(BM_utf8_field_ascii);
BENCHMARK(BM_1252_field_ascii);
BENCHMARK(BM_memcpy_multibyte);
BENCHMARK(BM_utf8_field_multibyte);
BENCHMARK(BM_1252_field_multibyte);
BENCHMARK(BM_memcpy_japanese);
BENCHMARK(BM_932_field_japanese);

}  // namespace

int main(int argc, char** argv) {
  return zurav::bench::run_with_ratios(argc, argv,
                                       {{"BM_utf8_field_ascii", "BM_memcpy_ascii"},
                                        {"BM_1252_field_ascii", "BM_memcpy_ascii"},
                                        {"BM_utf8_field_multibyte", "BM_memcpy_multibyte"},
                                        {"BM_1252_field_multibyte", "BM_memcpy_multibyte"},
                                        {"BM_932_field_japanese", "BM_memcpy_japanese"}});
}
