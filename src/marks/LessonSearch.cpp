// The index of one project is its items in the order results are listed and one folded text
// holding, item after item, three stretches each: the name, the text (its lines parted by a
// space) and the links' display names (parted likewise), every stretch ended by a NUL, which
// no folded text holds, so that no match runs from one into the next. A word is looked for in
// that one text at once, and each match is brought back to its item by a binary search over
// the stretches' starts. Positions in the original texts count the lines of a stretch as if
// joined by one character, as the folded text joins them.

#include "LessonSearch.h"

#include "MarkProject.h"
#include "PointNoteLink.h"
#include "ProjectFiles.h"
#include "script/TManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QSet>
#include <algorithm>
#include <deque>
#include <numeric>
#include <sys/resource.h>

namespace od {

namespace {

constexpr int StretchesPerItem = 3; // name, text, links

int StretchOf(TSearchField aField) {
  return aField == TSearchField::sfName ? 0 : aField == TSearchField::sfText ? 1 : 2;
}

TSearchSkip SkipOf(TFileCheck aCheck) {
  switch (aCheck) {
  case TFileCheck::fcMissing:
    return TSearchSkip::ssMissing;
  case TFileCheck::fcNotRegular:
    return TSearchSkip::ssNotRegular;
  case TFileCheck::fcTooLarge:
    return TSearchSkip::ssTooLarge;
  case TFileCheck::fcUnreadable:
    return TSearchSkip::ssUnreadable;
  case TFileCheck::fcOk:
    break;
  }
  return TSearchSkip::ssNotProjectFile;
}

// What tells two paths of one project apart from two projects: the file they lead to.
QString ProjectKey(const QString& aPath) {
  const QFileInfo info(aPath);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool IsBidiControl(char16_t aUnit) {
  return aUnit == 0x061c || aUnit == 0x200e || aUnit == 0x200f ||
         (aUnit >= 0x202a && aUnit <= 0x202e) || (aUnit >= 0x2066 && aUnit <= 0x2069);
}

bool IsBlank(QChar aChar) {
  const QChar::Category category = aChar.category();
  return aChar.isSpace() || category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

} // namespace

struct TIndexedProject {
  int FProject = 0;
  // In the order results are listed.
  std::vector<TSearchItem> FItems;
  std::u16string FFolded;
  // Where each stretch starts in FFolded, StretchesPerItem to an item, and then the end.
  std::vector<qint32> FStarts;
  std::vector<TFoldShift> FShifts;

  QStringView Folded() const { return QStringView(FFolded.data(), qsizetype(FFolded.size())); }
  // The stretch that holds the folded position aAt.
  int StretchAt(qsizetype aAt) const {
    return int(std::upper_bound(FStarts.begin(), FStarts.end(), qint32(aAt)) - FStarts.begin()) - 1;
  }
  // A stretch's folded text, without its closing NUL.
  qint32 Begin(int aStretch) const { return FStarts[size_t(aStretch)]; }
  qint32 End(int aStretch) const { return FStarts[size_t(aStretch) + 1] - 1; }
  TFoldMap MapOf(int aStretch) const {
    const qint32 begin = Begin(aStretch);
    const qint32 end = End(aStretch);
    const auto first =
        std::lower_bound(FShifts.begin(), FShifts.end(), begin,
                         [](const TFoldShift& s, qint32 aAt) { return s.FFolded < aAt; });
    const auto last = std::upper_bound(
        first, FShifts.end(), end, [](qint32 aAt, const TFoldShift& s) { return aAt < s.FFolded; });
    return TFoldMap(FShifts.data() + (first - FShifts.begin()),
                    FShifts.data() + (last - FShifts.begin()), begin);
  }
  qint64 MemoryBytes() const;
};

qint64 TIndexedProject::MemoryBytes() const {
  const auto text = [](const QString& aText) { return qint64(aText.capacity()) * 2 + 24; };
  qint64 bytes = qint64(FFolded.capacity()) * 2 + qint64(FStarts.capacity()) * 4 +
                 qint64(FShifts.capacity()) * qint64(sizeof(TFoldShift)) +
                 qint64(FItems.capacity()) * qint64(sizeof(TSearchItem));
  for (const TSearchItem& item : FItems) {
    bytes += text(item.FName);
    for (const QString& line : item.FText)
      bytes += text(line) + 8;
    for (const QString& link : item.FLinks)
      bytes += text(link) + 8;
  }
  return bytes;
}

namespace {

void AppendLines(const QStringList& aLines, std::u16string& aOut,
                 std::vector<TFoldShift>& aShifts) {
  qint32 base = 0;
  for (qsizetype k = 0; k < aLines.size(); ++k) {
    if (k > 0) {
      aOut.push_back(u' ');
      ++base;
    }
    AppendFolded(aLines[k], aOut, &aShifts, base);
    base += qint32(aLines[k].size());
  }
}

// The index of one project; none when aStop says so first.
std::shared_ptr<TIndexedProject> IndexProject(std::vector<TSearchItem> aItems, int aProject,
                                              const std::function<bool()>& aStop) {
  auto part = std::make_shared<TIndexedProject>();
  part->FProject = aProject;
  std::vector<TSearchItem>& items = part->FItems;
  items = std::move(aItems);
  // Groups (no time) first, then by start time, a mark before a note; the texts come marks
  // first, then groups, then notes, each in file order, which the stable sort keeps.
  const auto rank = [](const TSearchItem& aItem) {
    return aItem.FKind == TSearchKind::skGroup ? 0 : aItem.FKind == TSearchKind::skMark ? 1 : 2;
  };
  std::stable_sort(items.begin(), items.end(), [&](const TSearchItem& a, const TSearchItem& b) {
    const bool aGroup = a.FKind == TSearchKind::skGroup;
    const bool bGroup = b.FKind == TSearchKind::skGroup;
    if (aGroup != bGroup) return aGroup;
    if (a.FStart != b.FStart) return a.FStart < b.FStart;
    return rank(a) < rank(b);
  });
  qsizetype size = 0;
  for (const TSearchItem& item : items) {
    size += item.FName.size() + 3;
    for (const QString& line : item.FText)
      size += line.size() + 1;
    for (const QString& link : item.FLinks)
      size += link.size() + 1;
  }
  part->FFolded.reserve(size_t(size));
  part->FStarts.reserve(items.size() * StretchesPerItem + 1);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i % 1024 == 0 && aStop && aStop()) return nullptr;
    const TSearchItem& item = items[i];
    part->FStarts.push_back(qint32(part->FFolded.size()));
    AppendFolded(item.FName, part->FFolded, &part->FShifts, 0);
    part->FFolded.push_back(u'\0');
    part->FStarts.push_back(qint32(part->FFolded.size()));
    AppendLines(item.FText, part->FFolded, part->FShifts);
    part->FFolded.push_back(u'\0');
    part->FStarts.push_back(qint32(part->FFolded.size()));
    AppendLines(item.FLinks, part->FFolded, part->FShifts);
    part->FFolded.push_back(u'\0');
  }
  part->FStarts.push_back(qint32(part->FFolded.size()));
  part->FFolded.shrink_to_fit();
  part->FShifts.shrink_to_fit();
  return part;
}

// The snippet of one stretch of an item around the first match of aWords[aFocus], with every
// word of aWords marked in it.
void MakeSnippet(const TIndexedProject& aPart, int aItem, TSearchField aField,
                 const QStringList& aWords, int aFocus, TSearchHit& aHit) {
  const TSearchItem& item = aPart.FItems[size_t(aItem)];
  const QStringList lines = aField == TSearchField::sfName   ? QStringList{item.FName}
                            : aField == TSearchField::sfText ? item.FText
                                                             : item.FLinks;
  const int stretch = aItem * StretchesPerItem + StretchOf(aField);
  const qint32 begin = aPart.Begin(stretch);
  const QStringView folded = aPart.Folded().sliced(begin, aPart.End(stretch) - begin);
  const TFoldMap map = aPart.MapOf(stretch);
  const qint32 at = begin + qint32(std::max<qsizetype>(0, folded.indexOf(aWords[aFocus])));
  const qint32 matchStart = map.StartOf(at);

  // The lines as one text, each line's start in it.
  std::vector<qint32> starts;
  qint32 total = 0;
  for (const QString& line : lines) {
    starts.push_back(total);
    total += qint32(line.size()) + 1;
  }
  total = std::max(0, total - 1);
  const auto lineOf = [&](qint32 aAt) {
    return int(std::upper_bound(starts.begin(), starts.end(), aAt) - starts.begin()) - 1;
  };
  const auto charAt = [&](qint32 aAt) {
    const int line = lineOf(aAt);
    const qint32 offset = aAt - starts[size_t(line)];
    return offset < lines[line].size() ? lines[line][offset] : QChar(u'\n');
  };
  // A link's name is one thing: its snippet stays within it.
  qint32 low = 0;
  qint32 high = total;
  if (aField == TSearchField::sfLink && !starts.empty()) {
    const int line = lineOf(matchStart);
    low = starts[size_t(line)];
    high = low + qint32(lines[line].size());
  }
  qint32 from = std::max(low, matchStart - SnippetLead);
  const qint32 to = std::min(high, from + SnippetChars);
  from = std::max(low, to - SnippetChars);
  qint32 end = to;
  // Never half of a surrogate pair at a cut.
  if (from > low && charAt(from).isLowSurrogate() && charAt(from - 1).isHighSurrogate()) ++from;
  if (end < high && charAt(end).isLowSurrogate() && charAt(end - 1).isHighSurrogate()) --end;

  QString& out = aHit.FSnippet;
  out.clear();
  out.reserve(end - from + 2);
  if (from > low) out += QChar(u'…');
  // Where each original position of the window lands in the snippet.
  std::vector<int> place(size_t(end - from + 1), 0);
  bool blank = true; // spaces at the start are dropped, runs of them kept as one
  for (qint32 k = from; k < end; ++k) {
    place[size_t(k - from)] = int(out.size());
    const QChar c = charAt(k);
    if (IsBidiControl(c.unicode())) continue;
    if (IsBlank(c)) {
      if (!blank) out += u' ';
      blank = true;
      continue;
    }
    out += c;
    blank = false;
  }
  if (out.endsWith(u' ')) out.chop(1);
  place[size_t(end - from)] = int(out.size());
  for (int& p : place)
    p = std::min(p, int(out.size()));
  if (end < high) out += QChar(u'…');

  // Every word's matches that lie wholly in the window, merged where they overlap.
  std::vector<std::pair<int, int>> spans;
  const qint32 foldedFrom = map.FoldedOf(from);
  const qint32 foldedTo = map.FoldedOf(end);
  const QStringView window = aPart.Folded().sliced(foldedFrom, foldedTo - foldedFrom);
  for (const QString& word : aWords) {
    for (qsizetype hit = window.indexOf(word); hit >= 0; hit = window.indexOf(word, hit + 1)) {
      const qint32 s = map.StartOf(foldedFrom + qint32(hit));
      const qint32 e = map.EndOf(foldedFrom + qint32(hit + word.size()));
      if (s < from || e > end || e <= s) continue;
      const int a = place[size_t(s - from)];
      const int b = place[size_t(e - from)];
      if (b > a) spans.emplace_back(a, b);
    }
  }
  std::sort(spans.begin(), spans.end());
  for (const auto& [a, b] : spans) {
    if (!aHit.FMarked.empty() && a <= aHit.FMarked.back().first + aHit.FMarked.back().second) {
      auto& last = aHit.FMarked.back();
      last.second = std::max(last.second, b - last.first);
    } else {
      aHit.FMarked.emplace_back(a, b - a);
    }
  }
}

} // namespace

TSearchTexts SearchTextsOf(TMarkProject& aProject, const QString& aPath) {
  TSearchTexts texts;
  texts.FPath = aPath;
  std::vector<TSearchItem>& items = texts.FItems;
  items.reserve(size_t(aProject.iCountMarks() + aProject.iCountGroups() + aProject.iCountNotes()));
  {
    const int index = aProject.iMarkIndex();
    TMark* const mark = aProject.iMark();
    for (int i = 0; i < aProject.iCountMarks(); ++i) {
      aProject.GetMark(i);
      const TMark& m = *aProject.iMark();
      if (m.isDeleted()) continue;
      items.push_back(
          {TSearchKind::skMark, i, m.iPointIni(), m.iPointFim(), m.iNome(), m.iText(), {}});
    }
    aProject.GetMark(index);
    aProject.SetiMark(mark);
  }
  {
    const int index = aProject.iMarkGroupIndex();
    TMarkGroup* const group = aProject.iMarkGroup();
    for (int i = 0; i < aProject.iCountGroups(); ++i) {
      aProject.GetMarkGroup(i);
      const TMarkGroup& g = *aProject.iMarkGroup();
      if (g.isDeleted()) continue;
      items.push_back({TSearchKind::skGroup, i, -1, -1, g.iName(), {}, {}});
    }
    aProject.GetMarkGroup(index);
    aProject.SetiMarkGroup(group);
  }
  {
    const int index = aProject.iPointNoteIndex();
    TPointNote* const note = aProject.iPointNote();
    QSet<QString> targets;
    for (int i = 0; i < aProject.iCountNotes(); ++i) {
      aProject.GetPointNote(i);
      const TPointNote& n = *aProject.iPointNote();
      if (n.isDeleted()) continue;
      TSearchItem item{TSearchKind::skNote, i, n.iPointIni(), n.iPointFim(), n.iName(),
                       n.iText(),           {}};
      for (int k = 0; k < n.iLinkCount(); ++k) {
        const TPointNoteLink& link = *n.LinkAt(k);
        if (link.isDeleted()) continue;
        if (!link.iNomeExibicao().isEmpty()) item.FLinks.append(link.iNomeExibicao());
        if (link.iType() != pnltMarca) continue;
        const QString target = link.TargetPath();
        // A link that names no project leads nowhere to search; following it says so.
        if (target.isEmpty() || targets.contains(target)) continue;
        targets.insert(target);
        texts.FMarkLinks.append(target);
      }
      items.push_back(std::move(item));
    }
    aProject.GetPointNote(index);
    aProject.SetiPointNote(note);
  }
  return texts;
}

TSearchRead ReadSearchTexts(const QString& aPath, TSearchTexts& aTexts, TSearchNote& aNote,
                            qint64& aBytes) {
  aTexts = TSearchTexts();
  aBytes = 0;
  const TFileCheck check = CheckRegularFile(aPath);
  if (check != TFileCheck::fcOk) {
    aNote.FWhy = SkipOf(check);
    return TSearchRead::srNone;
  }
  aBytes = QFileInfo(aPath).size();
  // Read as a working copy is read (bounded, never waiting on a pipe), and never saved.
  auto script = std::make_unique<TManager>(aPath, true);
  script->SetiSaveOnFree(false);
  if (script->Status().Has(stFileLoadFail)) {
    // Changed since it was looked at: grown past the limit, or no longer readable.
    const TFileCheck now = CheckRegularFile(aPath);
    aNote.FWhy = now == TFileCheck::fcOk ? TSearchSkip::ssUnreadable : SkipOf(now);
    return TSearchRead::srNone;
  }
  TMarkProject project(aPath, std::move(script));
  project.SetiSave(false);
  project.MFread();
  const TReadStop stop = project.iMarkFile()->ReadStop();
  project.MFClose();
  aNote.FLine = stop.FLine;
  aNote.FLineCount = stop.FLineCount;
  // As an opening judges it: no media type, no text and nothing marked is no project at all.
  if (project.iMediaFileExt().trimmed().isEmpty() && !project.iHasContent() &&
      project.iText().isEmpty()) {
    aNote.FWhy = stop.isShort() ? TSearchSkip::ssDamaged : TSearchSkip::ssNotAProject;
    return TSearchRead::srNone;
  }
  aTexts = SearchTextsOf(project, aPath);
  if (!stop.isShort()) return TSearchRead::srWhole;
  aNote.FWhy = TSearchSkip::ssIncomplete;
  return TSearchRead::srShort;
}

TLessonIndex::TLessonIndex() = default;
TLessonIndex::~TLessonIndex() = default;

int TLessonIndex::ItemCount() const {
  int count = 0;
  for (const auto& part : FParts)
    count += int(part->FItems.size());
  return count;
}

qint64 TLessonIndex::MemoryBytes() const {
  qint64 bytes = 0;
  for (const auto& part : FParts)
    bytes += part->MemoryBytes();
  return bytes;
}

TSearchResults TLessonIndex::Find(QStringView aQuery, int aMaxHits) const {
  TSearchResults results;
  results.FWords = SearchWords(aQuery);
  const QStringList& words = results.FWords;
  if (words.isEmpty()) return results;
  const int count = int(words.size());
  const quint32 every = count == 32 ? ~0u : (1u << count) - 1;
  // The longest word is looked for first, through everything: most likely the rarest. Each
  // further word only in the items that hold the ones before.
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return words[a].size() > words[b].size(); });

  for (const auto& partPointer : FParts) {
    const TIndexedProject& part = *partPointer;
    const QStringView folded = part.Folded();
    const size_t n = part.FItems.size();
    // Per item, the words found in it, and those found in its name.
    std::vector<quint32> found(n, 0);
    std::vector<quint32> inName(n, 0);
    std::vector<int> items; // those that hold every word so far, in order
    bool first = true;
    for (const int w : order) {
      const QStringView word = words[w];
      const quint32 bit = 1u << w;
      // The first match in an item tells whether its name holds the word: the name comes first.
      const auto take = [&](int aItem, qsizetype aAt) {
        found[size_t(aItem)] |= bit;
        if (aAt < part.FStarts[size_t(aItem) * StretchesPerItem + 1]) inName[size_t(aItem)] |= bit;
      };
      if (first) {
        first = false;
        qsizetype from = 0;
        for (qsizetype at; (at = folded.indexOf(word, from)) >= 0;) {
          const int item = part.StretchAt(at) / StretchesPerItem;
          take(item, at);
          items.push_back(item);
          from = part.FStarts[size_t(item + 1) * StretchesPerItem];
        }
      } else {
        size_t kept = 0;
        for (const int item : items) {
          const qint32 begin = part.FStarts[size_t(item) * StretchesPerItem];
          const qint32 end = part.FStarts[size_t(item + 1) * StretchesPerItem];
          const qsizetype at = folded.sliced(begin, end - begin).indexOf(word);
          if (at < 0) continue;
          take(item, begin + at);
          items[kept++] = item;
        }
        items.resize(kept);
      }
      if (items.empty()) break;
    }
    results.FTotal += int(items.size());

    const TSearchProject& project = FProjects[size_t(part.FProject)];
    const auto list = [&](int aItem) {
      if (int(results.FHits.size()) >= aMaxHits) return;
      const TSearchItem& item = part.FItems[size_t(aItem)];
      TSearchHit hit;
      hit.FKind = item.FKind;
      hit.FProject = part.FProject;
      hit.FProjectPath = project.FPath;
      hit.FIndex = item.FIndex;
      hit.FName = item.FName;
      hit.FStart = item.FStart;
      hit.FEnd = item.FEnd;
      // The name when it holds every word, else the text or the links around the first word
      // of the query that the name lacks.
      int focus = 0;
      hit.FField = TSearchField::sfName;
      if (inName[size_t(aItem)] != every) {
        while (inName[size_t(aItem)] & (1u << focus))
          ++focus;
        const int text = aItem * StretchesPerItem + 1;
        const qint32 begin = part.Begin(text);
        hit.FField = folded.sliced(begin, part.End(text) - begin).indexOf(words[focus]) >= 0
                         ? TSearchField::sfText
                         : TSearchField::sfLink;
      }
      MakeSnippet(part, aItem, hit.FField, words, focus, hit);
      results.FHits.push_back(std::move(hit));
    };
    for (const int item : items)
      if (inName[size_t(item)] == every) list(item);
    for (const int item : items)
      if (inName[size_t(item)] != every) list(item);
  }
  return results;
}

// Builds an index as BuildLessonIndex says, with the index's fields at hand.
class TLessonIndexBuild {
public:
  TLessonIndexBuild(const std::function<void(const TLessonIndexPtr&)>& aEach,
                    const std::function<bool()>& aStop)
      : FEach(aEach), FStop(aStop) {}

  TLessonIndexPtr Run(TSearchTexts aOpen);

private:
  struct TPending {
    QString FPath;
    int FDepth;
  };
  bool Stopped() const { return FStop && FStop(); }
  TLessonIndexPtr Publish(bool aComplete);
  void Note(const TSearchNote& aNote);
  // Takes the projects that aLinks, the links of a project aDepth links away, lead to.
  void Follow(const QStringList& aLinks, int aDepth);
  // Indexes aTexts as the next project; false when stopped.
  bool Take(TSearchTexts aTexts, int aDepth);

  const std::function<void(const TLessonIndexPtr&)>& FEach;
  const std::function<bool()>& FStop;
  std::vector<std::shared_ptr<const TIndexedProject>> FParts;
  std::vector<TSearchProject> FProjects;
  std::vector<TSearchNote> FNotes;
  int FNotesLeftOut = 0;
  QSet<QString> FSeen;
  std::deque<TPending> FQueue;
  int FCounted = 1; // the open project
  qint64 FBytesRead = 0;
};

TLessonIndexPtr TLessonIndexBuild::Publish(bool aComplete) {
  auto index = std::make_shared<TLessonIndex>();
  index->FParts = FParts;
  index->FProjects = FProjects;
  index->FNotes = FNotes;
  index->FNotesLeftOut = FNotesLeftOut;
  index->FComplete = aComplete;
  if (FEach) FEach(index);
  return index;
}

void TLessonIndexBuild::Note(const TSearchNote& aNote) {
  if (int(FNotes.size()) < MaxSearchNotes)
    FNotes.push_back(aNote);
  else
    ++FNotesLeftOut;
}

void TLessonIndexBuild::Follow(const QStringList& aLinks, int aDepth) {
  for (const QString& target : aLinks) {
    const QString key = ProjectKey(target);
    if (FSeen.contains(key)) continue;
    FSeen.insert(key);
    TSearchNote note;
    note.FPath = target;
    note.FDepth = aDepth + 1;
    if (aDepth + 1 > MaxSearchDepth) {
      note.FWhy = TSearchSkip::ssTooFar;
      Note(note);
    } else if (FCounted >= MaxSearchProjects) {
      note.FWhy = TSearchSkip::ssTooMany;
      Note(note);
    } else {
      ++FCounted;
      FQueue.push_back({target, aDepth + 1});
    }
  }
}

bool TLessonIndexBuild::Take(TSearchTexts aTexts, int aDepth) {
  const QStringList links = aTexts.FMarkLinks;
  const QString path = aTexts.FPath;
  auto part = IndexProject(std::move(aTexts.FItems), int(FProjects.size()), FStop);
  if (!part) return false;
  FProjects.push_back({path, MarkProjectName(path), aDepth, int(part->FItems.size())});
  FParts.push_back(std::move(part));
  Follow(links, aDepth);
  return true;
}

TLessonIndexPtr TLessonIndexBuild::Run(TSearchTexts aOpen) {
  FSeen.insert(ProjectKey(aOpen.FPath));
  if (!Take(std::move(aOpen), 0)) return Publish(false);
  TLessonIndexPtr last = Publish(FQueue.empty());
  bool unsaid = false; // notes that no index given out holds yet
  while (!FQueue.empty()) {
    if (Stopped()) return last;
    const TPending pending = FQueue.front();
    FQueue.pop_front();
    TSearchNote note;
    note.FPath = pending.FPath;
    note.FDepth = pending.FDepth;
    // Only what the player would follow: a regular ".mmrk" file within the size limit, of a
    // name it opens.
    note.FRefusal = LinkRefusal(pnltMarca, pending.FPath);
    if (!note.FRefusal.isEmpty()) {
      note.FWhy = SkipOf(CheckRegularFile(pending.FPath));
      Note(note);
      unsaid = true;
      continue;
    }
    if (!ProjectNameOk(pending.FPath)) {
      note.FWhy = TSearchSkip::ssBadName;
      Note(note);
      unsaid = true;
      continue;
    }
    if (FBytesRead + QFileInfo(pending.FPath).size() > MaxSearchLinkedBytes) {
      note.FWhy = TSearchSkip::ssOverBudget;
      Note(note);
      unsaid = true;
      continue;
    }
    TSearchTexts texts;
    qint64 bytes = 0;
    const TSearchRead read = ReadSearchTexts(pending.FPath, texts, note, bytes);
    FBytesRead += bytes;
    if (read != TSearchRead::srWhole) {
      Note(note);
      unsaid = true;
    }
    if (read == TSearchRead::srNone) continue;
    if (!Take(std::move(texts), pending.FDepth)) return last;
    last = Publish(FQueue.empty());
    unsaid = false;
  }
  if (unsaid || !last->isComplete()) last = Publish(true);
  return last;
}

TLessonIndexPtr BuildLessonIndex(TSearchTexts aOpen,
                                 const std::function<void(const TLessonIndexPtr&)>& aEach,
                                 const std::function<bool()>& aStop) {
  return TLessonIndexBuild(aEach, aStop).Run(std::move(aOpen));
}

TLessonIndexer::TLessonIndexer(TSearchTexts aOpen) {
  QPromise<TLessonIndexPtr> promise;
  FFuture = promise.future();
  promise.start();
  FThread = std::thread([promise = std::move(promise), open = std::move(aOpen)]() mutable {
    // Below the player and the user interface: on Linux, this thread's own priority.
    setpriority(PRIO_PROCESS, 0, 10);
    try {
      BuildLessonIndex(
          std::move(open), [&](const TLessonIndexPtr& aIndex) { promise.addResult(aIndex); },
          [&] { return promise.isCanceled(); });
    } catch (...) {
      // Out of memory on a huge linked project, say: what was given out stays usable.
    }
    promise.finish();
  });
}

TLessonIndexer::~TLessonIndexer() {
  FFuture.cancel();
  if (FThread.joinable()) FThread.join();
}

TLessonIndexPtr TLessonIndexer::Latest() const {
  const int count = FFuture.resultCount();
  return count > 0 ? FFuture.resultAt(count - 1) : nullptr;
}

} // namespace od
