// The opening chains as data: the shipped ones against the table the zoo was built with, and
// chains with faults, which are logged with their file and field and cut where they go wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "business_fixture.h"
#include "core/OpeningChain.h"
#include "platform/log.h"

namespace Morvik {
namespace {

using Profile::ChainLink;
using Profile::OpeningChain;

// What each business opened and which upgrade object its purchase showed, before the chains
// were data.
struct Former {
  const char* business;
  const char* opened;  // null: the last of its chain
  const char* tag;
  const char* upgrade;
};
// The rows are looked up by business, so their order carries no meaning: the second chain stands
// here from its end, Panda, back to its start, Fox. Each upgrade belongs to the business in its
// own row, while card and tag belong to the one that it opens.
const Former kFormer[] = {
    {"TIGER", "close animal WOLF", "Wolf", "UpgradeModule"},
    {"WOLF", "close animal KANGAROO", "Kangaroo", "UpgradeModule (1)"},
    {"Kangaroo", "close animal BIEVER", "Biever", "UpgradeModule (2)"},
    {"Biever", "close animal TURTLE", "Turtle", "UpgradeModule (3)"},
    {"Turtle", "close animal PENGUIN", "Penguin", "UpgradeModule (4)"},
    {"Penguin", "close animal Peacock", "Peacock", "UpgradeModule (5)"},
    {"Peacock", "close animal GORILLA", "Gorilla", "UpgradeModule (6)"},
    {"Gorilla", "close animal BISON", "Bison", "UpgradeModule (7)"},
    {"Bison", "close animal LIZARD", "Lizard", "UpgradeModule (8)"},
    {"Lizard", nullptr, nullptr, "UpgradeModule (9)"},
    {"Panda", nullptr, nullptr, "UpgradeModule (10)"},
    {"Elephant", "close animal PANDA", "Panda", "UpgradeModule (11)"},
    {"Hippo", "close animal ELEPHANT", "Elephant", "UpgradeModule (12)"},
    {"Fish", "close animal HIPPO", "Hippo", "UpgradeModule (13)"},
    {"Parrot", "close animal FISH", "Fish", "UpgradeModule (14)"},
    {"Flamingo", "close animal PARROT", "Parrot", "UpgradeModule (15)"},
    {"Crocodile", "close animal FLAMINGO", "Flamingo", "UpgradeModule (16)"},
    {"Alpaka", "close animal CROCODILE", "Crocodile", "UpgradeModule (17)"},
    {"Giraffe", "close animal ALPAKA", "Alpaka", "UpgradeModule (18)"},
    {"Fox", "close animal GIRAFFE", "Giraffe", "UpgradeModule (19)"},
    {"BusinessModule FRIES", "close SODA", "Soda", "UpgradeModule (20)"},
    {"BusinessModule CORNS", "close HOTDOG", "HotDog", "UpgradeModule (21)"},
    {"BusinessModule BALOONS", "close BURGER", "Burger", "UpgradeModule (22)"},
    {"BusinessModule VATA", "close ICECREAM", "IceCream", "UpgradeModule (23)"},
    {"BusinessModule ICECREAM", nullptr, nullptr, "UpgradeModule (24)"},
    {"BusinessModule WC", "close VATA", "Vata", "UpgradeModule (25)"},
    {"BusinessModule POPCORN", "close BALOONS", "Baloons", "UpgradeModule (26)"},
    {"BusinessModule SODA", "close CORNS", "Corns", "UpgradeModule (27)"},
    {"BusinessModule HOTDOG", "close POPCORN", "PopCorn", "UpgradeModule (28)"},
    {"BusinessModule BURGER", "close WC", "WC", "UpgradeModule (29)"},
};

TEST(OpeningChains, TheShippedChainsAreTheFormerTable) {
  business_testing::BusinessFixture f;
  f.UseShippedData();
  f.MakeManager(0);
  const Openings& openings = f.gm->openings();
  EXPECT_EQ(f.errors(), 0u);
  // The loop below goes from the table to the chains and would not notice a station that the table
  // lacks. As the 30 businesses in the table differ, equal counts and a hit for each row make the
  // two sets the same.
  ASSERT_EQ(openings.Stations().size(), std::size(kFormer));
  for (const Former& row : kFormer) {
    const Openings::Station* s = openings.Find(row.business);
    ASSERT_NE(s, nullptr) << row.business;
    EXPECT_EQ(s->link->Upgrade, row.upgrade) << row.business;
    // A null here stands for the end of a chain. The row must leave the loop body at this point,
    // because its null name and tag cannot be compared with strings.
    if (!row.opened) {
      EXPECT_EQ(s->next, nullptr) << row.business << " ends its chain";
      continue;
    }
    ASSERT_NE(s->next, nullptr) << row.business;
    EXPECT_EQ(s->next->Card, row.opened) << row.business;
    EXPECT_EQ(s->next->Tag, row.tag) << row.business;
    EXPECT_EQ(s->next->Close, s->next->Business + "/Close") << row.business;
  }
  EXPECT_EQ(openings.Find("Okapi"), nullptr) << "a name of no chain opens nothing";
}

std::unique_ptr<OpeningChain> Chain(const std::string& name, std::vector<std::string> businesses) {
  auto c = std::make_unique<OpeningChain>();
  c->asset_name = name;
  c->asset_file = "profiles/chains.json";
  // Derives a whole link from one name: "B" gets the card "card B", the tag "B" and the locked
  // look "B/Close". The values go in by position, so they must follow the order of ChainLink's
  // members.
  for (const std::string& b : businesses) c->Links.push_back({b, "card " + b, b, b + "/Close", ""});
  return c;
}

// The business each station opens, in order: "A>B" for a link, "C|" for a chain's end.
std::string Shape(const Openings& o) {
  // A chain A, B, C gives "A>B B>C C| ". Each station adds a blank after itself, the last one too,
  // so the expected shape of a chain ends in one.
  std::string out;
  for (const Openings::Station& s : o.Stations())
    out += s.link->Business + (s.next ? ">" + s.next->Business + " " : "| ");
  return out;
}

TEST(OpeningChains, FaultsAreNamedAndEachBusinessKeepsItsFirstPlace) {
  struct Row {
    const char* what;
    std::vector<std::vector<std::string>> chains;
    const char* shape;
    const char* logged;  // empty: nothing
  };
  // An unnamed link is only skipped: A goes on to open B, and the message still counts the place
  // in the data, Links[1]. A repeated business cuts its chain instead: in A, B, C, A, D the C
  // becomes the end and D gets no station, and in the two-chain row C stands alone and D is
  // dropped as well.
  const Row rows[] = {
      {"two sound chains", {{"A", "B", "C"}, {"D", "E"}}, "A>B B>C C| D>E E| ", ""},
      {"a link without a business",
       {{"A", "", "B"}},
       "A>B B| ",
       "profiles/chains.json: c0.Links[1].Business: no business named"},
      {"a chain that loops back",
       {{"A", "B", "C", "A", "D"}},
       "A>B B>C C| ",
       "profiles/chains.json: c0.Links[3].Business: 'A' is already at profiles/chains.json: "
       "c0.Links[0]; a chain cannot loop"},
      {"a business named in two chains",
       {{"A", "B"}, {"C", "B", "D"}},
       "A>B B| C| ",
       "c1.Links[1].Business: 'B' is already at profiles/chains.json: c0.Links[1]; a business "
       "opens in one chain"},
      {"a chain of one", {{"A"}}, "A| ", ""},
      {"no chains at all", {}, "", ""},
  };
  for (const Row& r : rows) {
    engine::Log log;
    log.set_echo(false);
    // Openings is given bare pointers, so the chains are owned here and, declared before it, live
    // longer than it does.
    std::vector<std::unique_ptr<OpeningChain>> owned;
    std::vector<const OpeningChain*> chains;
    for (size_t i = 0; i < r.chains.size(); ++i) {
      owned.push_back(Chain("c" + std::to_string(i), r.chains[i]));
      chains.push_back(owned.back().get());
    }
    Openings o(chains, log);
    EXPECT_EQ(Shape(o), r.shape) << r.what;
    if (*r.logged) {
      EXPECT_TRUE(log.contains(r.logged)) << r.what << ": " << log.lines().front().text;
      // Exactly one error: after a cut, the links behind it are not judged, so D in the looping
      // chain adds no message.
      EXPECT_EQ(log.count(engine::LogLevel::Error), 1u) << r.what;
    } else {
      EXPECT_EQ(log.count(engine::LogLevel::Error), 0u) << r.what;
    }
    // Find must return the very station in the list, not an equal copy, which is why addresses are
    // compared.
    for (const Openings::Station& s : o.Stations())
      EXPECT_EQ(o.Find(s.link->Business), &s) << r.what;
  }
}

// An owned business shows its chain link's manager card once it has started, and is listed once,
// whether the scene gave it to the game manager's list already or its start adds it.
TEST(OpeningChains, AnOwnedBusinessShowsItsManagerCardListedOrNot) {
  for (const bool listed : {false, true}) {
    business_testing::BusinessFixture f;
    f.UseShippedData();
    f.MakeManager(0);
    auto profile = f.MakeProfile("Tiger");
    // The count is stored under the profile's own key before the business exists, so it is found
    // as already owned rather than bought.
    f.store().set_int(profile->OwnedTotal_SaveName, 1);
    f.world->begin_batch("Test");
    engine::Object* managerCard = f.world->create_object("UpgradeModule");  // TIGER's link
    // Hidden first, so that being shown at the end is the result of the owned business starting.
    managerCard->SetActive(false);
    f.world->end_batch();
    business_testing::Card tiger = f.MakeBusiness("TIGER", profile.get());
    if (listed) f.gm->Business.emplace_back(tiger.module);
    f.frames(3);
    ASSERT_TRUE(tiger.module->IsOwned) << "listed " << listed;
    EXPECT_TRUE(managerCard->activeSelf()) << "listed " << listed;
    // One covers both passes: 0 would mean that an unlisted business was not added, 2 that a
    // listed one was added again.
    EXPECT_EQ(std::count_if(f.gm->Business.begin(), f.gm->Business.end(),
                            [&](const auto& entry) { return entry.get() == tiger.module; }),
              1)
        << "listed " << listed;
  }
}

}  // namespace
}  // namespace Morvik
