// Test support for the archive code: ZIP archives written field by field,
// raw DEFLATE streams made by zlib, and archives packed by 7-Zip.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "result.h"
#include "testing/run.h"
#include "writer.h"

namespace bk_core::testing {


struct ZipItem {
  std::string name;
  std::uint16_t method = 0;
  Bytes data;
  std::uint64_t size = 0;  // stated uncompressed size
  std::uint16_t flags = 0;
};

// Local headers first, then the central directory and its end record.
inline Bytes build_zip(const std::vector<ZipItem>& items) {
  Bytes out, central;
  for (const auto& it : items) {
    std::uint32_t off = static_cast<std::uint32_t>(out.size());
    for (Bytes* b : {&out, &central}) {
      bool c = b == &central;
      put_u32le(*b, c ? 0x02014B50 : 0x04034B50);
      if (c) put_u16le(*b, 20);
      put_u16le(*b, 20);
      put_u16le(*b, it.flags);
      put_u16le(*b, it.method);
      put_u32le(*b, 0);  // time, date
      put_u32le(*b, 0);  // CRC-32 (never checked)
      // A size past 32 bits goes into a ZIP64 extra field.
      const bool zip64 = it.size >= 0xFFFFFFFF;
      put_u32le(*b, static_cast<std::uint32_t>(it.data.size()));
      put_u32le(*b, zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(it.size));
      put_u16le(*b, static_cast<unsigned>(it.name.size()));
      put_u16le(*b, zip64 ? 12 : 0);
      if (c) {
        put_u16le(*b, 0);
        put_u16le(*b, 0);
        put_u16le(*b, 0);
        put_u32le(*b, 0);
        put_u32le(*b, off);
      }
      b->insert(b->end(), it.name.begin(), it.name.end());
      if (zip64) {
        put_u16le(*b, 0x0001);
        put_u16le(*b, 8);
        put_le(*b, it.size, 8);
      }
      if (!c) b->insert(b->end(), it.data.begin(), it.data.end());
    }
  }
  std::uint32_t cd = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put_u32le(out, 0x06054B50);
  put_u32le(out, 0);
  put_u16le(out, static_cast<unsigned>(items.size()));
  put_u16le(out, static_cast<unsigned>(items.size()));
  put_u32le(out, static_cast<std::uint32_t>(central.size()));
  put_u32le(out, cd);
  put_u16le(out, 0);
  return out;
}

inline Bytes deflate_raw(const Bytes& in) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Packs the file `file` of the folder `dir` into dir/archive with 7z, single
// threaded, with 7z's ZIP switches (a method, its settings); 7z's status and
// what it printed.
inline bktool::testing::Shell seven_zip(const std::filesystem::path& dir, const std::string& switches,
                                        const std::string& file, const std::string& archive) {
  return bktool::testing::shell("cd '" + dir.string() + "' && 7z a -tzip -mmt=1 " + switches + " '" + archive + "' '" +
                                file + "' 2>&1");
}

}  // namespace bk_core::testing
