#include "engine/readable/link_references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorin::readable {
namespace {

// Stores in memory, all appending to one string, read back a few bytes at a time so that
// targets are cut between reads.
class MemoryStores final : public engine::SpillStores {
 public:
  std::unique_ptr<engine::SpillStore> Create() override {
    ++created;
    return std::make_unique<Store>(bytes);
  }
  std::string bytes;
  int created = 0;

 private:
  class Store final : public engine::SpillStore {
   public:
    explicit Store(std::string& bytes) : bytes_(bytes) {}
    void Append(std::string_view bytes) override { bytes_ += bytes; }
    std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
      const std::size_t at = std::min<std::size_t>(offset, bytes_.size());
      const std::size_t n = std::min({buffer.size(), bytes_.size() - at, std::size_t{4093}});
      std::copy_n(bytes_.data() + at, n, buffer.data());
      return n;
    }

   private:
    std::string& bytes_;
  };
};

using List = std::vector<std::pair<std::uint64_t, std::string>>;

List ListOf(LinkReferences& links) {
  List list;
  links.ForEach([&](std::uint64_t n, std::string_view t) { list.emplace_back(n, t); });
  return list;
}

TEST(LinkReferencesTest, NumbersInOrderAndTheSameTargetKeepsItsOwn) {
  LinkReferences links(nullptr);
  EXPECT_EQ(links.Number("http://a/"), 1u);
  EXPECT_EQ(links.Number("b"), 2u);
  EXPECT_EQ(links.Number(" http://a/\n"), 1u);  // the same once cleaned
  EXPECT_EQ(links.Number("#top"), 0u);
  EXPECT_EQ(links.Number("javascript:void(0)"), 0u);
  EXPECT_EQ(links.Number("c"), 3u);
  EXPECT_EQ(links.Number("b"), 2u);
  EXPECT_EQ(links.Count(), 3u);
  EXPECT_EQ(ListOf(links), (List{{1, "http://a/"}, {2, "b"}, {3, "c"}}));
}

TEST(LinkReferencesTest, TargetsAfterTheBaseAreResolvedAgainstIt) {
  LinkReferences links(nullptr);
  EXPECT_EQ(links.Number("g"), 1u);
  links.SetBase(" http://a/b/c/d;p?q ");
  links.SetBase("http://other/");  // only the first counts
  EXPECT_EQ(links.Number("g"), 2u);
  EXPECT_EQ(links.Number("http://a/b/c/g"), 2u);  // the same target written whole
  EXPECT_EQ(links.Number("../x"), 3u);
  EXPECT_EQ(links.Number("#s"), 0u);  // still an anchor in the page
  EXPECT_EQ(ListOf(links), (List{{1, "g"}, {2, "http://a/b/c/g"}, {3, "http://a/b/x"}}));
}

// Spilled, the list and the numbers are those of the list held whole; the store takes the
// targets, so that memory holds little of them.
// A base of no path leaves nothing of ".." and ".": the page itself, not listed.
TEST(LinkReferencesTest, ATargetThatResolvesToNothingIsNotListed) {
  LinkReferences links(nullptr);
  links.SetBase("");
  EXPECT_EQ(links.Number(".."), 0u);
  EXPECT_EQ(links.Number("./"), 0u);
  EXPECT_EQ(links.Number("../g"), 1u);
  EXPECT_EQ(ListOf(links), (List{{1, "g"}}));
}

TEST(LinkReferencesTest, TheSpilledListIsTheHeldOne) {
  std::vector<std::string> hrefs;
  for (int i = 0; i < 20000; ++i) hrefs.push_back("http://example.com/" + std::to_string(i % 7001));
  hrefs.insert(hrefs.begin() + 5000, "http://long/" + std::string(200000, 'x'));  // > a read
  LinkReferences held(nullptr);
  MemoryStores stores;
  LinkReferences spilled(&stores, 1000);
  for (const std::string& href : hrefs) {
    SCOPED_TRACE(href.substr(0, 40));
    ASSERT_EQ(spilled.Number(href), held.Number(href));
  }
  EXPECT_FALSE(held.Spilled());
  EXPECT_TRUE(spilled.Spilled());
  EXPECT_EQ(stores.created, 1);
  const List list = ListOf(spilled);
  EXPECT_EQ(list, ListOf(held));
  ASSERT_EQ(list.size(), 7002u);
  std::size_t listed_bytes = 0;
  for (const auto& [number, target] : list) listed_bytes += target.size() + 1;
  EXPECT_EQ(stores.bytes.size(), listed_bytes);
}

// Past the targets remembered, a new target gets a number each time it comes; those
// remembered keep theirs.
TEST(LinkReferencesTest, TheTargetsRememberedAreBounded) {
  MemoryStores stores;
  LinkReferences links(&stores, 0);
  const auto href = [](std::size_t i) { return "t" + std::to_string(i); };
  for (std::size_t i = 0; i < LinkReferences::kMaxRemembered + 10; ++i) {
    ASSERT_EQ(links.Number(href(i)), i + 1);
  }
  EXPECT_EQ(links.Number(href(0)), 1u);
  EXPECT_EQ(links.Number(href(LinkReferences::kMaxRemembered - 1)), LinkReferences::kMaxRemembered);
  EXPECT_EQ(links.Number(href(LinkReferences::kMaxRemembered + 5)),
            LinkReferences::kMaxRemembered + 11);
}

}  // namespace
}  // namespace velmorin::readable
