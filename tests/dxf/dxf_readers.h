// Reading written drawings back: a small line-pair parser for exact values, and the two
// outside DXF readers (ezdxf with its audit, GDAL's ogrinfo) for what real CAD software
// makes of the file.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kal::test {

// Runs argv (no shell) and gives its exit status and what it wrote to stdout and stderr.
int run_capture(const std::vector<std::string>& args, std::string& out);

// One entity of the ENTITIES section: its kind and its groups in order (values CP932,
// code lines read as numbers).
struct DxfEntity {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  // The value of the first group `code` ("" when absent) and as a number.
  std::string text(int code) const;
  double number(int code) const;
  bool has(int code) const;
};
std::vector<DxfEntity> dxf_entities(const std::string& bytes);
// The file's lines without their CR LF.
std::vector<std::string> dxf_lines_of(const std::string& bytes);

// Entities counted by (layer in UTF-8, kind).
using EntityCounts = std::map<std::pair<std::string, std::string>, int>;

// ezdxf reads the file in the code page its header declares and audits it: the counts by
// layer and entity kind, the texts, and the number of audit errors. False when python3 with ezdxf is not
// installed.
bool ezdxf_available();
struct EzdxfResult {
  EntityCounts counts;
  int audit_errors = -1;
  std::vector<std::string> texts;  // of the TEXT entities, in UTF-8
  std::string output;              // what the reader printed, for failure messages
};
EzdxfResult read_with_ezdxf(const std::filesystem::path& file);

// The TEXT entities of one layer (named in UTF-8) as ezdxf reads them, in file order:
// their texts in UTF-8, insertion points, heights and width factors.
struct EzdxfText {
  std::string text;
  double x = 0, y = 0, height = 0, width = 0;
};
std::vector<EzdxfText> texts_with_ezdxf(const std::filesystem::path& file, const std::string& layer);

// ogrinfo, with no encoding option (the header names the code page): features counted by (layer, geometry
// kind: LINESTRING for lines, POINT for texts and points). False when ogrinfo is not installed.
bool ogrinfo_available();
struct OgrResult {
  EntityCounts counts;
  int status = -1;
  std::vector<std::string> texts;  // the Text field of every feature, in UTF-8
  std::string output;
};
OgrResult read_with_ogrinfo(const std::filesystem::path& file);

}  // namespace kal::test
