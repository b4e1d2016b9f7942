// The index elements over a line image: layout, positions, updates, statuses.

#include "script/ScriptIndex.h"

#include "ScriptTestSupport.h"
#include "common/TextUtils.h"

#include <gtest/gtest.h>

namespace od {

namespace {

// In the image a key takes one line, and marker lines show where the next element goes: a key is
// inserted at the K marker, a block at the H marker, a header at the end marker, and each
// insertion pushes its marker down. The elements find their lines through the image, so their
// positions must follow edits made to it directly, which the second half of the test checks.
TEST(ScriptIndex, SectionLayoutAndPositionsFollowInsertionsAndDeletions) {
  TLineImage image;
  TMySections doc(&image);
  // The first section of an empty image pads one empty line after its end marker.
  ASSERT_EQ(doc.IncSection(QStringLiteral("A"), 0), 0);
  TSectionIndex& a = *doc.Section(0);
  EXPECT_EQ(image.ToStringList(), L({"<Section=A>", "<--K ", "<--H ", "<--/A", ""}));
  a.Elements()->IncKey(kInt, QStringLiteral("N"), 5, a.KeyPos());
  a.Elements()->IncMult(QStringLiteral("M"), L({"x", "y"}), a.HeaderPos());
  const int h = a.IncHeader(QStringLiteral("H"), a.EndPos());
  // One past A's end marker is the place of the padded empty line, so B goes in above it. That
  // line stays last and no second one is added.
  ASSERT_EQ(doc.IncSection(QStringLiteral("B"), a.EndPos() + 1), 1);
  TSectionIndex& b = *doc.Section(1);
  EXPECT_EQ(image.ToStringList(), L({"<Section=A>", "N=I|5", "<--K ", "<Mult=M>", "x", "y",
                                     "</Mult>", "<--H ", "<Header=H>", "<--K ", "<--/H", "<--/A",
                                     "<Section=B>", "<--K ", "<--H ", "<--/B", ""}));
  // A line's reference leads back to the element that owns it, the reverse of asking the element
  // for its position.
  EXPECT_EQ(image.Objects(a.Position()), &a);
  EXPECT_EQ(image.Objects(a.Elements()->Key(0)->Position()), a.Elements()->Key(0));

  // Asks each element anew on each call. In the image above, A's own four places are 0, 2, 7 and
  // 11, its header is at 8, and its block runs from 3 to 6.
  auto positions = [&] {
    return std::vector<int>{a.Position(),
                            a.KeyPos(),
                            a.HeaderPos(),
                            a.EndPos(),
                            a.Header(h)->Position(),
                            b.Position(),
                            b.KeyPos(),
                            b.HeaderPos(),
                            b.EndPos(),
                            a.Elements()->Mult(0)->PosIni(),
                            a.Elements()->Mult(0)->PosFim()};
  };
  const std::vector<int> before = positions();
  // A line put in above everything must move each position by exactly one, though no element is
  // told of it.
  image.Insert(0, QStringLiteral("inserted"));
  std::vector<int> moved = before;
  for (int& p : moved)
    ++p;
  EXPECT_EQ(positions(), moved);
  image.Delete(0);
  EXPECT_EQ(positions(), before);

  // Deleting the key's line leaves it nowhere.
  TKeyIndex* key = a.Elements()->Key(0);
  // Only the line goes: the key object stays in the section's list, so the pointer remains usable,
  // but it reports -1 and refuses updates.
  image.Delete(key->Position());
  EXPECT_EQ(key->Position(), -1);
  EXPECT_FALSE(key->Update(7));
  EXPECT_EQ(key->Status(), stInvalid);
}

TEST(ScriptIndex, KeysKeepTheirTypeAndRefuseOutOfRangePlaces) {
  TLineImage image;
  image.Append(QStringLiteral("a"));
  // The image has one line, so place 1 is just past its end. A key is refused there and nothing is
  // padded, unlike the closing line of a block.
  TKeyIndex far(&image, kStr, QStringLiteral("K"), QStringLiteral("v"), 1);
  EXPECT_EQ(far.Status(), stInvalid);
  EXPECT_EQ(image.Count(), 1);

  TKeyIndex key(&image, kInt, QStringLiteral("Width"), 640, 0);
  EXPECT_EQ(key.Status(), stOK);
  EXPECT_EQ(key.Tag(), L({"<Key=Width>", "I|640", "</Key>"}));
  // Text that is no integer is refused and leaves the line as it was. The invalid status does not
  // block the key: the next update, with "-3", succeeds and stores a number.
  EXPECT_FALSE(key.Update(QStringLiteral("wide")));
  EXPECT_EQ(key.Status(), stInvalid);
  EXPECT_EQ(image.Strings(0), QStringLiteral("Width=I|640"));
  EXPECT_TRUE(key.Update(QStringLiteral("-3")));
  EXPECT_EQ(image.Strings(0), QStringLiteral("Width=I|-3"));
  EXPECT_EQ(key.Value(), QVariant(-3));
}

TEST(ScriptIndex, BlockUpdateAndAddContentSites) {
  struct TSiteCase {
    QStringList FStart;
    TMultSite FSite;
    int FPoint;
    QStringList FExpected;
  };
  // msMidle puts the new lines after the first half: two of four. For msSpecific the point counts
  // from 1 and names the line to insert before, so 2 goes between "1" and "2"; 0 goes to the start
  // and 99 to the end. The other sites are given point 0.
  const TSiteCase cases[] = {
      {L({"1", "2", "3", "4"}), msMidle, 0, L({"1", "2", "n", "m", "3", "4"})},
      {L({}), msMidle, 0, L({"n", "m"})},
      {L({"1", "2"}), msBegin, 0, L({"n", "m", "1", "2"})},
      {L({"1", "2"}), msEnd, 0, L({"1", "2", "n", "m"})},
      {L({"1", "2"}), msSpecific, 1, L({"n", "m", "1", "2"})},
      {L({"1", "2"}), msSpecific, 2, L({"1", "n", "m", "2"})},
      {L({"1", "2"}), msSpecific, 99, L({"1", "2", "n", "m"})},
      {L({"1", "2"}), msSpecific, 0, L({"n", "m", "1", "2"})},
  };
  for (const TSiteCase& c : cases) {
    TLineImage image;
    // The block is created between two other lines, so content written outside its own tags would
    // disturb a neighbour.
    image.Append(QStringLiteral("before"));
    image.Append(QStringLiteral("after"));
    TMultIndex block(oMult, QStringLiteral("M"), &image, c.FStart, 1);
    ASSERT_TRUE(block.AddContent(L({"n", "m"}), c.FSite, c.FPoint));
    EXPECT_EQ(block.Conteudo(), c.FExpected) << int(c.FSite) << " " << c.FPoint;
    EXPECT_EQ(image.Strings(0), QStringLiteral("before"));
    EXPECT_EQ(image.Strings(image.Count() - 1), QStringLiteral("after"));
  }

  TLineImage image;
  TMultIndex empty(oMult, QStringLiteral("E"), &image, {}, 0);
  // The closing line, placed past the end of the image, pads it with one empty line.
  EXPECT_EQ(empty.PosFim(), empty.PosIni() + 1);
  EXPECT_EQ(image.ToStringList(), L({"<Mult=E>", "</Mult>", ""}));
  // Update replaces the whole content, and an empty list takes out all of it; the two tag lines
  // and the padding below stay.
  ASSERT_TRUE(empty.Update(L({"a", "b"})));
  EXPECT_EQ(image.ToStringList(), L({"<Mult=E>", "a", "b", "</Mult>", ""}));
  ASSERT_TRUE(empty.Update({}));
  EXPECT_EQ(image.ToStringList(), L({"<Mult=E>", "</Mult>", ""}));
  EXPECT_TRUE(empty.Status().Has(stUpdateOK));

  // A negative place makes the creation fail, but the object can still be asked: it reports the
  // failure and refuses later updates.
  TMultIndex failed(oMult, QStringLiteral("F"), &image, {}, -1);
  EXPECT_TRUE(failed.Status().Has(stCreationFail));
  EXPECT_FALSE(failed.Update(L({"x"})));
  EXPECT_TRUE(failed.Status().Has(stUpdateFail));
}

TEST(ScriptIndex, RemovedHeaderIsFoundButNotRendered) {
  TLineImage image;
  TMySections doc(&image);
  doc.IncSection(QStringLiteral("S"), 0);
  TSectionIndex& s = *doc.Section(0);
  s.IncHeader(QStringLiteral("Gone"), s.EndPos());
  s.IncHeader(QStringLiteral("Kept"), s.EndPos());
  EXPECT_TRUE(s.RemoveHeader(QStringLiteral("gone")));
  // Removal replaces the header's statuses with stRemoved alone. The header keeps index 0 in the
  // list, so the lookup below still finds it; only MountScript passes over it.
  EXPECT_EQ(s.Header(0)->Status(), TStatusSet{stRemoved});
  EXPECT_EQ(s.HeaderExists(QStringLiteral("GONE")), 0);
  QStringList out;
  TScriptOut lines(&out);
  s.MountScript(lines);
  EXPECT_EQ(out, L({"<Section=S>", "<Header=Kept>", "</Header>", "</Section>"}));
}

TEST(ScriptIndex, CommentIsSetOnce) {
  TLineImage image;
  TMySections doc(&image);
  doc.IncSection(QStringLiteral("S"), 0);
  TSectionIndex& s = *doc.Section(0);
  TCommon& body = *s.Elements();
  EXPECT_TRUE(body.Status().Has(stNoComment));
  EXPECT_TRUE(body.SetComment(QStringLiteral("C"), &image, L({"one"}), s.Position() + 1));
  // The second comment is refused, not merged or swapped in, so the content of the first must be
  // unchanged afterwards.
  EXPECT_FALSE(body.SetComment(QStringLiteral("D"), &image, L({"two"}), s.Position() + 1));
  EXPECT_EQ(body.Comment()->Conteudo(), L({"one"}));
  EXPECT_TRUE(body.Status().Has(stHasComment));
  EXPECT_FALSE(body.Status().Has(stNoComment));
}

TEST(ScriptStatus, IncludeRemovesOpposites) {
  struct TRow {
    TStatusSet FBefore;
    TStatus FIncluded;
    TStatusSet FAfter;
  };
  const TStatusSet presence{stHasSections, stHasComment, stHasMults, stHasHeaders, stHasKeys};
  // Including is not symmetric: stCreationOK takes stCreationFail out, but in the last row
  // stCreationFail leaves stCreationOK in place. stRemoved takes nothing out, while stCleaned
  // turns the five presence statuses into their opposites.
  const TRow rows[] = {
      {presence,
       stCleaned,
       {stCleaned, stNoSections, stNoHeaders, stNoComment, stNoMults, stNoKeys}},
      {{stInvalid}, stOK, {stOK}},
      {{stOK}, stInvalid, {stInvalid}},
      {{stCreating, stCreationFail}, stCreationOK, {stCreationOK}},
      {{stUpdateOK}, stCommentFail, {stCommentFail}},
      {{stUpdateFail}, stCommentOK, {stCommentOK}},
      {{stNoKeys}, stHasKeys, {stHasKeys}},
      {{stHasHeaders}, stNoHeaders, {stNoHeaders}},
      {{stKeyUpdateFail, stKeyUpdateOK, stKeyCreationFail, stKeyCreationOK},
       stKeyRemoved,
       {stKeyRemoved}},
      {{stMultCreationFail}, stMultCreationOK, {stMultCreationOK}},
      {{stSectionUpdateOK}, stSectionUpdateFail, {stSectionUpdateFail}},
      {{stFileChanged, stFileLoadFail, stFileSaveFail}, stFileLoaded, {stFileLoaded}},
      {{stFileSaved}, stFileChanged, {stFileChanged}},
      {{stFileLoaded}, stFileLoadFail, {stFileLoadFail}},
      {{stCanSave}, stFileReadOnly, {stFileReadOnly}},
      {{stOK, stCreationOK}, stRemoved, {stOK, stCreationOK, stRemoved}},
      {{stCreationOK}, stCreationFail, {stCreationOK, stCreationFail}},
  };
  for (const TRow& row : rows) {
    TStatusSet set = row.FBefore;
    IncludeStatus(set, row.FIncluded);
    EXPECT_EQ(StatusNames(set), StatusNames(row.FAfter)) << StatusName(row.FIncluded).toStdString();
  }
}

// Names are found as the first element of that name, ASCII letters folded, whether the list is
// short (scanned) or long (hashed), and after sections are deleted and the others move up.
TEST(ScriptIndex, NamesFindTheFirstOfTheirNameInShortAndLongLists) {
  TLineImage image;
  TMySections doc(&image);
  QStringList names; // what the document holds, in order
  // The slow but plain answer to check against: the first name that is equal with ASCII case
  // folded, or -1.
  auto scan = [&](const QString& aName) {
    for (int i = 0; i < names.size(); ++i)
      if (SameTextAscii(names[i], aName)) return i;
    return -1;
  };
  const QStringList pool = {"Alfa", "ALFA", "beta", "Beta ", "gama", "GAMA", "x", "X", "y"};
  for (int n = 0; n < 30; ++n) {
    // Three neighbours share a number, so Alfa0 and ALFA0 collide while "Beta 1", with its space,
    // stays apart from beta1. The 30 rounds leave 20 different names.
    const QString name = pool[n % pool.size()] + QString::number(n / 3);
    const int before = doc.SectionExists(name);
    // A new section goes below the end marker of the last one, or at 0 in an empty document. A
    // name already there gives back its old index and adds nothing.
    const int index = doc.IncSection(
        name, doc.CountSections() > 0 ? doc.Section(doc.CountSections() - 1)->EndPos() + 1 : 0);
    if (before < 0) names << name;
    EXPECT_EQ(index, before >= 0 ? before : int(names.size()) - 1) << name.toStdString();
    for (const QString& probe : pool + QStringList{"alfa0", "ALFA1", "gAmA3", "nada"}) {
      for (int k = 0; k < 10; ++k) {
        const QString p = probe + QString::number(k);
        ASSERT_EQ(doc.SectionExists(p), scan(p)) << p.toStdString() << " after " << n;
      }
    }
  }
  ASSERT_GT(names.size(), 8);
  // Takes out the first, two from the middle and the last, so that indexes both shift and stay;
  // after each deletion the remaining names must be found at their new places.
  for (int gone : {0, 5, 3, -1}) {
    if (gone < 0) gone = int(names.size()) - 1; // the last
    ASSERT_TRUE(doc.DeleteSection(gone));
    names.removeAt(gone);
    for (const QString& name : names)
      EXPECT_EQ(doc.SectionExists(name.toLower()), scan(name.toLower())) << name.toStdString();
  }

  // The keys of one body, past the size where the list is hashed.
  TSectionIndex& section = *doc.Section(0);
  TCommon& body = *section.Elements();
  // Each name comes twice, first as CHAVE and then as Chave. Number 3 is created with 6 and
  // updated to 7, so key k ends with 2k + 1 under its first spelling.
  for (int k = 0; k < 20; ++k)
    ASSERT_TRUE(body.IncKey(kInt, (k % 2 ? "Chave" : "CHAVE") + QString::number(k / 2), k,
                            section.KeyPos()));
  EXPECT_EQ(body.KeyMax(), 10); // the second spelling updated the first key
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(body.KeyExists("chave" + QString::number(k)), k);
    EXPECT_EQ(body.Key(k)->Key(), "CHAVE" + QString::number(k));
    EXPECT_EQ(body.Key(k)->Value().toInt(), 2 * k + 1);
  }
  EXPECT_EQ(body.KeyExists("chave10"), -1);
}

} // namespace

} // namespace od
