// DB_GetDesignThumbnailDBX: the stored bytes of a design's first thumbnail
// decoded into the library's picture (BMP, PNG, JPEG); bytes that are no
// picture give none, and every picture handed out is released.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "documents/document_test_util.h"

namespace zurav::frame::test {
namespace {

namespace mc = contract::main_control;

// A 3 x 2 RGB image: each row red, green, blue.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
    0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xc0, 0x00, 0xc1, 0x70, 0x16, 0x00, 0x3b, 0xd8, 0x05, 0xfb, 0xde, 0x10, 0x37,
    0x65, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A 5 x 2 grey baseline JPEG: one block, every coefficient 0 (grey 128),
// with one-code Huffman tables.
std::vector<uint8_t> jpeg_5x2() {
  std::vector<uint8_t> j = {0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00};
  j.insert(j.end(), 64, 0x01);  // quantisation table
  const uint8_t frame[] = {0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x02, 0x00, 0x05, 0x01, 0x01, 0x11, 0x00};
  j.insert(j.end(), std::begin(frame), std::end(frame));
  for (uint8_t table : {0x00, 0x10}) {  // DC and AC: one code of length 1 for symbol 0
    const uint8_t head[] = {0xff, 0xc4, 0x00, 0x14, table, 0x01};
    j.insert(j.end(), std::begin(head), std::end(head));
    j.insert(j.end(), 15, 0x00);
    j.push_back(0x00);
  }
  const uint8_t scan[] = {0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x3f, 0xff, 0xd9};
  j.insert(j.end(), std::begin(scan), std::end(scan));
  return j;
}

void put_le(std::vector<uint8_t>& b, std::size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit bottom-up BMP of width x height, every pixel (r, g, b), rows
// padded to four bytes.
std::vector<uint8_t> bmp(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out(54 + static_cast<std::size_t>(row) * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  put_le(out, 2, static_cast<uint32_t>(out.size()), 4);
  put_le(out, 10, 54, 4);  // pixels after the two headers
  put_le(out, 14, 40, 4);  // info header size
  put_le(out, 18, width, 4);
  put_le(out, 22, height, 4);
  put_le(out, 26, 1, 2);   // planes
  put_le(out, 28, 24, 2);  // bits per pixel
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* p = out.data() + 54 + static_cast<std::size_t>(y) * row;
    for (uint32_t x = 0; x < width; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
  return out;
}

class DesignThumbnail : public DocumentTest {
 protected:
  // The picture of a design stored with `thumbnails`; the test fails when the
  // export does not answer 0.
  static IPicture* picture_of(std::vector<std::vector<uint8_t>> thumbnails) {
    StoredDesign d{"Lid", 1, 1};
    d.thumbnails = std::move(thumbnails);
    store_design(d);
    IPicture* picture = reinterpret_cast<IPicture*>(&d);
    EXPECT_EQ(DB_GetDesignThumbnailDBX("Lid", 1, 1, &picture), 0);
    return picture;
  }
};

TEST_P(DesignThumbnail, EachKindOfImageDecodes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t width, height;
    uint8_t first[4];  // the top left pixel
  };
  const Case cases[] = {
      {"png", kPng, 3, 2, {255, 0, 0, 255}},
      {"jpeg", jpeg_5x2(), 5, 2, {128, 128, 128, 255}},
      {"bmp", bmp(7, 3, 10, 20, 30), 7, 3, {10, 20, 30, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DB_DeleteDesign("Lid", 1, 1, 0);
    IPicture* p = picture_of({c.bytes});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Width(), c.width);
    EXPECT_EQ(p->Height(), c.height);
    ASSERT_NE(p->Pixels(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p->Pixels(), p->Pixels() + 4),
              std::vector<uint8_t>(std::begin(c.first), std::end(c.first)));
    EXPECT_EQ(p->AddRef(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(p->Release(), 0u);
  }
}

TEST_P(DesignThumbnail, BytesThatAreNoPictureGiveNone) {
  std::vector<uint8_t> truncated = kPng;
  truncated.resize(30);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}},
      {"no bytes", {}},
      {"a truncated png", truncated},
      {"a bmp signature alone", {'B', 'M', 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    DB_DeleteDesign("Lid", 1, 1, 0);
    EXPECT_EQ(picture_of({c.second}), nullptr);
  }
}

TEST_P(DesignThumbnail, ADesignWithoutThumbnailGivesNone) {
  EXPECT_EQ(picture_of({}), nullptr);
  IPicture* p = reinterpret_cast<IPicture*>(this);
  EXPECT_EQ(DB_GetDesignThumbnailDBX("Not stored", 1, 1, &p), 0);
  EXPECT_EQ(p, nullptr);
}

TEST_P(DesignThumbnail, TheFirstOfSeveralIsTaken) {
  IPicture* p = picture_of({kPng, bmp(9, 9, 0, 0, 0)});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Width(), 3);
  p->Release();
  // The query was ended: the next read starts afresh.
  IPicture* again = nullptr;
  ASSERT_EQ(DB_GetDesignThumbnailDBX("Lid", 1, 1, &again), 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), 3);
  again->Release();
}

TEST_P(DesignThumbnail, AThumbnailOfTensOfMegabytesDecodes) {
  // 3000 x 3500 pixels of 24 bits: about 31.5 MB.
  IPicture* p = picture_of({bmp(3000, 3500, 200, 100, 50)});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Width(), 3000);
  EXPECT_EQ(p->Height(), 3500);
  const unsigned char* last = p->Pixels() + (3000u * 3500u - 1) * 4;
  EXPECT_EQ(last[0], 200);
  EXPECT_EQ(last[2], 50);
  p->Release();
}

TEST_P(DesignThumbnail, AFailingReaderGivesNoPictureAndItsStatus) {
  StoredDesign d{"Lid", 1, 1};
  d.thumbnails = {kPng};
  store_design(d);
  control_testing::fail_method(mc::kClass.clsid, mc::GetDesignThumbnail.id, 5, "store failed");
  IPicture* p = nullptr;
  EXPECT_EQ(DB_GetDesignThumbnailDBX("Lid", 1, 1, &p), 5);
  EXPECT_EQ(p, nullptr);
  control_testing::clear();
  // A reader that answers a row without bytes.
  control_testing::fail_method(mc::kClass.clsid, mc::GetDesignThumbnail.id, 2, "");
  EXPECT_EQ(DB_GetDesignThumbnailDBX("Lid", 1, 1, &p), 0);
  EXPECT_EQ(p, nullptr);
}

ZURAV_INSTANTIATE_STORES(DesignThumbnail);

}  // namespace
}  // namespace zurav::frame::test
