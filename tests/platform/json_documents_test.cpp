// Parsed files kept by path: a file is parsed again exactly when its bytes changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/json_documents.h"

namespace fs = std::filesystem;

namespace {

TEST(JsonDocumentsTest, ParsesAgainExactlyWhenTheBytesChange) {
  const fs::path file =
      fs::temp_directory_path() / ("menagerie_docs_" + std::to_string(::getpid()) + ".json");
  using Status = engine::JsonDocuments::Status;
  struct Step {
    const char* what;
    const char* text;  // written before the read; null removes the file
    Status status;
    bool parsed;
    bool same_doc;  // the document of the last good read comes back
    int value;      // of "v" when Ok
  };
  // Longer than a first read of a shorter file, so a read reuses room left by a longer one.
  const std::string long_text = R"({"v": 4, "pad": ")" + std::string(70000, 'x') + "\"}";
  const Step steps[] = {
      {"first read", R"({"v": 1})", Status::Ok, true, false, 1},
      {"unchanged", R"({"v": 1})", Status::Ok, false, true, 1},
      {"same length, other bytes", R"({"v": 2})", Status::Ok, true, false, 2},
      {"comments are allowed", "// c\n{\"v\": 3}", Status::Ok, true, false, 3},
      {"broken", R"({"v": )", Status::Malformed, true, false, 0},
      {"broken again is reported again", R"({"v": )", Status::Malformed, true, false, 0},
      {"fixed", R"({"v": 3})", Status::Ok, true, false, 3},
      {"gone", nullptr, Status::Unreadable, false, false, 0},
      {"back with the old bytes", R"({"v": 3})", Status::Ok, false, true, 3},
      {"long", long_text.c_str(), Status::Ok, true, false, 4},
      {"long, unchanged", long_text.c_str(), Status::Ok, false, true, 4},
      {"short again", R"({"v": 5})", Status::Ok, true, false, 5},
      {"a prefix of the old bytes", R"({"v": 5)", Status::Malformed, true, false, 0},
  };
  engine::JsonDocuments docs;
  std::shared_ptr<const engine::Json> last;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.text)
      std::ofstream(file, std::ios::trunc) << s.text;
    else
      fs::remove(file);
    const size_t before = docs.parses();
    engine::JsonDocuments::Result r = docs.read(file.string());
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(docs.parses() - before, s.parsed ? 1u : 0u);
    if (s.status == Status::Malformed) {
      EXPECT_NE(r.why.find("parse error"), std::string::npos);
    }
    if (s.status != Status::Ok) {
      EXPECT_EQ(r.doc, nullptr);
      continue;
    }
    ASSERT_NE(r.doc, nullptr);
    EXPECT_EQ(r.doc->at("v").get<int>(), s.value);
    if (s.same_doc) {
      EXPECT_EQ(r.doc, last);
    } else if (last) {
      EXPECT_NE(r.doc, last);
    }
    last = r.doc;
  }
  fs::remove(file);
}

}  // namespace
