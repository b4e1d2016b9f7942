#include "script/LineImage.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace od {

namespace {

// Random insertions and deletions, checked against a plain list: texts, references and every
// anchor's position must agree after each step, across chunk splits and removals.
TEST(LineImage, AgreesWithAPlainListUnderRandomEdits) {
  TLineImage image;
  QStringList model;
  std::vector<const void*> owners; // the reference each line of the model carries
  std::vector<std::unique_ptr<TLineAnchor>> anchors;
  QRandomGenerator random(7);
  int tags[400];
  for (int step = 0; step < 6000; ++step) {
    const int count = image.Count();
    const bool insert = count == 0 || random.bounded(100) < 62;
    if (insert) {
      const int pos = int(random.bounded(count + 1));
      const QString text = QString::number(step);
      TLineAnchor* anchor = nullptr;
      if (random.bounded(3) == 0) {
        anchors.push_back(std::make_unique<TLineAnchor>(&tags[step % 400]));
        anchor = anchors.back().get();
      }
      ASSERT_TRUE(image.Insert(pos, text, anchor));
      model.insert(pos, text);
      owners.insert(owners.begin() + pos, anchor ? anchor->Object() : nullptr);
    } else {
      const int pos = int(random.bounded(count));
      ASSERT_TRUE(image.Delete(pos));
      model.removeAt(pos);
      owners.erase(owners.begin() + pos);
    }
    if (step % 500 == 0 || step > 5900) {
      ASSERT_EQ(image.ToStringList(), model);
      for (int i = 0; i < model.size(); ++i)
        ASSERT_EQ(image.Objects(i), owners[i]) << i;
      for (const auto& anchor : anchors) {
        const int pos = image.PositionOf(*anchor);
        if (pos < 0) continue;
        ASSERT_EQ(image.Objects(pos), anchor->Object());
        ASSERT_EQ(image.Strings(pos), model[pos]);
      }
    }
  }
}

// Lines mostly go in near the end of the image (a file being read, a project being written),
// where a full last chunk is split and a new last chunk added: positions must agree with a
// plain list across many such chunks, with now and then a line in the middle.
TEST(LineImage, AgreesWithAPlainListWhenLinesGoInNearTheEnd) {
  TLineImage image;
  QStringList model;
  // Anchor k is on the line that went in at step k, whose text is k.
  std::vector<std::unique_ptr<TLineAnchor>> anchors;
  QRandomGenerator random(11);
  int tag = 0;
  auto agree = [&] {
    ASSERT_EQ(image.ToStringList(), model);
    for (size_t k = 0; k < anchors.size(); ++k) {
      const int at = image.PositionOf(*anchors[k]);
      ASSERT_GE(at, 0) << k;
      ASSERT_EQ(image.Strings(at), QString::number(k)) << k;
    }
  };
  for (int step = 0; step < 40 * TLineImage::ChunkMax; ++step) {
    const int count = image.Count();
    const int pos = random.bounded(50) == 0 ? int(random.bounded(count + 1))
                                            : std::max(0, count - int(random.bounded(4)));
    anchors.push_back(std::make_unique<TLineAnchor>(&tag));
    ASSERT_TRUE(image.Insert(pos, QString::number(step), anchors.back().get()));
    model.insert(pos, QString::number(step));
    if (step % 997 == 0) agree();
  }
  agree();
}

// Deleting a range at once (a section, a block's old content) leaves what as many single
// deletions would: ranges inside one chunk, across several, at the ends, clipped, and the
// whole image.
TEST(LineImage, RangeDeletionsAgreeWithAPlainList) {
  TLineImage image;
  QStringList model;
  std::vector<const void*> owners;
  std::vector<std::unique_ptr<TLineAnchor>> anchors;
  QRandomGenerator random(11);
  int tags[50];
  auto check = [&] {
    ASSERT_EQ(image.Count(), model.size());
    ASSERT_EQ(image.ToStringList(), model);
    for (int i = 0; i < model.size(); ++i)
      ASSERT_EQ(image.Objects(i), owners[i]) << i;
    for (const auto& anchor : anchors) {
      const int pos = image.PositionOf(*anchor);
      if (pos < 0) continue;
      ASSERT_EQ(image.Objects(pos), anchor->Object());
    }
  };
  for (int round = 0; round < 40; ++round) {
    // Grow by a few thousand lines at random places, then cut.
    for (int k = int(random.bounded(3000)); k > 0; --k) {
      const int pos = int(random.bounded(image.Count() + 1));
      TLineAnchor* anchor = nullptr;
      if (random.bounded(4) == 0) {
        anchors.push_back(std::make_unique<TLineAnchor>(&tags[k % 50]));
        anchor = anchors.back().get();
      }
      const QString text = QString::number(round) + u'.' + QString::number(k);
      image.Insert(pos, text, anchor);
      model.insert(pos, text);
      owners.insert(owners.begin() + pos, anchor ? anchor->Object() : nullptr);
    }
    const int count = image.Count();
    int pos = int(random.bounded(count + 1)), length = int(random.bounded(2000));
    if (round % 10 == 9) {
      pos = 0;
      length = count + 5; // everything, clipped
    }
    const int expected = pos >= count ? 0 : std::min(length, count - pos);
    ASSERT_EQ(image.DeleteRange(pos, length), expected);
    model.remove(pos, expected);
    owners.erase(owners.begin() + pos, owners.begin() + pos + expected);
    check();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(image.DeleteRange(-1, 3), 0);
  EXPECT_EQ(image.DeleteRange(0, 0), 0);
  image.Append(QStringLiteral("last"));
  EXPECT_EQ(image.Strings(image.Count() - 1), QStringLiteral("last"));
}

TEST(LineImage, DeletedOrDestroyedAnchorsLeaveNoTrace) {
  TLineImage image;
  image.Append(QStringLiteral("a"));
  int tag = 0;
  {
    TLineAnchor anchor(&tag);
    image.Insert(0, QStringLiteral("anchored"), &anchor);
    image.Insert(0, QStringLiteral("before"));
    EXPECT_EQ(image.PositionOf(anchor), 1);
    image.Delete(0);
    EXPECT_EQ(image.PositionOf(anchor), 0);
  }
  // The line stays, without its reference, when its element is destroyed.
  EXPECT_EQ(image.Strings(0), QStringLiteral("anchored"));
  EXPECT_EQ(image.Objects(0), nullptr);

  TLineAnchor anchor(&tag);
  image.Insert(1, QStringLiteral("x"), &anchor);
  image.Delete(1);
  EXPECT_EQ(image.PositionOf(anchor), -1);
  EXPECT_FALSE(image.Insert(5, QStringLiteral("far")));
  EXPECT_FALSE(image.Delete(-1));
  image.Clear();
  EXPECT_EQ(image.Count(), 0);
}

} // namespace

} // namespace od
