// Builds ZIP archives for tests through minizip's writer.
#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
  std::string name;
  std::vector<std::uint8_t> data;
  bool stored = false;  // stored (no compression) makes corrupting the data easy
  const char* password = nullptr;  // encrypts the member
};

// Returns false when minizip could not write the archive.
inline bool WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipMember& member : members) {
    zip_fileinfo info = {};
    const uLong crc = crc32(0, member.data.data(), static_cast<uInt>(member.data.size()));
    ok = ok && zipOpenNewFileInZip3(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    member.stored ? 0 : Z_DEFLATED, member.stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, member.password, crc) == ZIP_OK;
    if (ok && !member.data.empty()) {
      ok = zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())) == ZIP_OK;
    }
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}
