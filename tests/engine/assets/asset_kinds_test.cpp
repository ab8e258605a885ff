// Asset kinds by extension, and the text asset.
#include "engine/assets/asset_kinds.h"

#include <gtest/gtest.h>

namespace {

using engine::Asset;
using engine::AssetKinds;
using engine::TextAsset;

TEST(AssetKinds, TextKindsAreThereFromTheStartWhateverTheCaseOfTheExtension) {
  // The extensions mix upper and lower case, but the path must come back exactly as given.
  for (const char* path :
       {"BundleRes/Config/Config_Food.csv", "a/b/notes.TXT", "x/doc.Json", "x/raw.bytes"}) {
    std::string error;
    auto asset = AssetKinds::Create(path, "id,name\n1,apple", error);
    // The cast gives null for another kind of asset as well as for a failed Create, so one check
    // covers both.
    auto text = std::dynamic_pointer_cast<TextAsset>(asset);
    ASSERT_TRUE(text) << path << ": " << error;
    EXPECT_EQ(text->text(), "id,name\n1,apple");
    EXPECT_EQ(text->path(), path);
  }
}

TEST(AssetKinds, UnknownOrMissingExtensionGivesNullAndSaysWhy) {
  struct Case {
    const char* path;
    // A part the error message must contain: the quoted extension if there is one, otherwise a
    // note that it is missing.
    const char* why;
  } cases[] = {{"BundleRes/UI/UIMain.nokind", "\".nokind\""}, {"BundleRes/UI/README", "without extension"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AssetKinds::Create(c.path, "x", error), nullptr) << c.path;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// A minimal asset kind that keeps its bytes, so the test can tell that its own loader made the
// asset.
struct Marker : Asset {
  Marker(std::string path, std::string bytes) : Asset(std::move(path)), content(std::move(bytes)) {}
  std::string content;
};

TEST(AssetKinds, RegisteredLoaderServesItsExtensionUntilReplacedOrRemoved) {
  // Registered with a capital and found in lower case below, so extensions are matched without
  // regard to case.
  AssetKinds::Register(".Marker", [](const std::string& path, std::string_view bytes, std::string&) {
    return std::make_shared<Marker>(path, std::string(bytes));
  });
  EXPECT_TRUE(AssetKinds::Has(".marker"));
  std::string error;
  auto first = std::dynamic_pointer_cast<Marker>(AssetKinds::Create("a/b.marker", "one", error));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->content, "one");

  // A failing loader: its own reason, or a generic one when it gives none.
  AssetKinds::Register(".marker", [](const std::string&, std::string_view, std::string& why) {
    why = "broken marker";
    return std::shared_ptr<Asset>();
  });
  // The second Register replaced the loader that had just succeeded for the same path and bytes.
  EXPECT_EQ(AssetKinds::Create("a/b.marker", "one", error), nullptr);
  EXPECT_EQ(error, "broken marker");
  AssetKinds::Register(
      ".marker", [](const std::string&, std::string_view, std::string&) { return std::shared_ptr<Asset>(); });
  // Still holds "broken marker"; without clearing it, the check below would pass even if no new
  // reason were written.
  error.clear();
  EXPECT_EQ(AssetKinds::Create("a/b.marker", "one", error), nullptr);
  EXPECT_FALSE(error.empty());

  // The registry is static and shared by the tests in this process, so the entry is removed again.
  // After that, Create fails as it does for an unknown extension.
  AssetKinds::Unregister(".marker");
  EXPECT_FALSE(AssetKinds::Has(".marker"));
  EXPECT_EQ(AssetKinds::Create("a/b.marker", "one", error), nullptr);
}

TEST(AssetKinds, ExtensionIsTakenFromTheFileNameOnly) {
  EXPECT_EQ(AssetKinds::ExtensionOf("BundleRes/UI.v2/UIMain.Prefab"), ".prefab");
  // The dot in the folder name "UI.v2" must not count.
  EXPECT_EQ(AssetKinds::ExtensionOf("BundleRes/UI.v2/UIMain"), "");
  // Only the part from the last dot on is the extension.
  EXPECT_EQ(AssetKinds::ExtensionOf("archive.tar.gz"), ".gz");
}

TEST(TextAsset, NameIsTheFileNameWithoutExtensionAndTextSkipsAByteOrderMark) {
  // Three bytes of mark plus seven of "id,name" make the ten raw bytes checked below. The escape
  // ends before "id" because i is not a hex digit.
  TextAsset asset("BundleRes/Config/Config_Food.csv", "\xEF\xBB\xBFid,name");
  EXPECT_EQ(asset.name(), "Config_Food");
  EXPECT_EQ(asset.text(), "id,name");
  EXPECT_EQ(asset.bytes().size(), 10u);  // the raw bytes keep it
  // A name that only starts with a dot has no extension to cut off, so it stays whole.
  EXPECT_EQ(TextAsset("x/.hidden", "").name(), ".hidden");
}

TEST(TextAsset, ReleaseDropsTheContentButKeepsTheAssetUsable) {
  TextAsset asset("x/a.txt", "content");
  // Text and bytes become empty, while the name can still be asked for.
  asset.Release();
  EXPECT_TRUE(asset.released());
  EXPECT_TRUE(asset.text().empty());
  EXPECT_TRUE(asset.bytes().empty());
  EXPECT_EQ(asset.name(), "a");
}

}  // namespace
