// The lesson search over a big lesson: 50,000 marks and 10,000 point notes (each note with a web
// link and a link into another project), with Portuguese texts. Times:
//   - taking the texts from the open project's model (on the user interface's thread);
//   - building the index (on the indexer's thread), and what it holds;
//   - queries, typical and worst: one letter (everything matches: 500 snippets made), a common
//     word, two words, a rare word, words that match nothing, a word as long as a name;
//   - reading the same lesson from its file as a linked project, and an index over a lesson
//     linking to 49 projects of 1,000 marks each, read from their files.
// Prints min / median / max over N runs (default 7). The goal: every query under 50 ms.
//
//   build/bench/marks/search_bench [runs]
//
// Times are milliseconds of the benchmark thread's processor time (the machines that run this
// are shared), and the wall clock beside them for the builds, which read files.

#include "../../tests/support/PrivateHome.h"
#include "../support/BenchSupport.h"
#include "marks/LessonSearch.h"
#include "marks/MarkProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <random>

namespace od {

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
  return double(NowNs()) / 1e6;
}

// The resident memory of the process, in MB, once freed memory is given back.
double ResidentMB() {
  malloc_trim(0);
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : -1;
}

const QStringList Vocabulary = {
    QStringLiteral("exercício"), QStringLiteral("aula"),        QStringLiteral("revisão"),
    QStringLiteral("equação"),   QStringLiteral("função"),      QStringLiteral("cálculo"),
    QStringLiteral("gráfico"),   QStringLiteral("derivada"),    QStringLiteral("integral"),
    QStringLiteral("limite"),    QStringLiteral("série"),       QStringLiteral("vetor"),
    QStringLiteral("matriz"),    QStringLiteral("número"),      QStringLiteral("fração"),
    QStringLiteral("potência"),  QStringLiteral("raiz"),        QStringLiteral("ângulo"),
    QStringLiteral("triângulo"), QStringLiteral("círculo"),     QStringLiteral("área"),
    QStringLiteral("volume"),    QStringLiteral("média"),       QStringLiteral("variância"),
    QStringLiteral("hipótese"),  QStringLiteral("teorema"),     QStringLiteral("prova"),
    QStringLiteral("definição"), QStringLiteral("propriedade"), QStringLiteral("exemplo"),
    QStringLiteral("solução"),   QStringLiteral("resolvido"),   QStringLiteral("proposto"),
    QStringLiteral("atenção"),   QStringLiteral("cuidado"),     QStringLiteral("sinal"),
    QStringLiteral("produto"),   QStringLiteral("soma"),        QStringLiteral("diferença"),
    QStringLiteral("quociente"), QStringLiteral("resto"),       QStringLiteral("divisão"),
    QStringLiteral("conjunto"),  QStringLiteral("elemento"),    QStringLiteral("relação"),
    QStringLiteral("domínio"),   QStringLiteral("imagem"),      QStringLiteral("contínua"),
};
const QStringList Small = {QStringLiteral("de"),  QStringLiteral("a"),    QStringLiteral("o"),
                           QStringLiteral("e"),   QStringLiteral("do"),   QStringLiteral("da"),
                           QStringLiteral("com"), QStringLiteral("para"), QStringLiteral("no")};

// Words of a lesson, a small word between every two, the same ones every run.
QString Words(std::mt19937& aRandom, int aCount) {
  QString text;
  for (int i = 0; i < aCount; ++i) {
    if (i > 0) text += u' ' + Small[aRandom() % Small.size()] + u' ';
    text += Vocabulary[aRandom() % Vocabulary.size()];
  }
  return text;
}

// A lesson of aMarks marks and aNotes notes; each note links to the web and to aLinked.
void Fill(TMarkProject& aProject, int aMarks, int aNotes, const QStringList& aLinked,
          unsigned aSeed) {
  std::mt19937 random(aSeed);
  aProject.SetiMediaFileName(QStringLiteral("aula"));
  aProject.SetiMediaFileExt(QStringLiteral("mp4"));
  QStringList playList;
  for (int i = 0; i < aMarks; ++i) {
    const QString name = QStringLiteral("Trecho %1 %2").arg(i).arg(Words(random, 2));
    aProject.InsertMark(name);
    aProject.iMark()->SetiPointIni(i * 1000);
    aProject.iMark()->SetiPointFim(i * 1000 + 900);
    aProject.iMark()->SetiText({Words(random, 6), Words(random, 4)});
    playList << name;
  }
  aProject.InsertMarkGroup(QStringLiteral("Aula"));
  aProject.iMarkGroup()->PutMarks(playList);
  aProject.SetMarkGroupDefault(QStringLiteral("Aula"));
  for (int g = 0; g < 10; ++g)
    aProject.InsertMarkGroup(QStringLiteral("Grupo %1 %2").arg(g).arg(Words(random, 1)));
  for (int i = 0; i < aNotes; ++i) {
    const QString name = QStringLiteral("Nota %1").arg(i);
    aProject.InsertPointNote(name);
    aProject.iPointNote()->SetiPointIni(i * 5000 + 300);
    aProject.iPointNote()->SetiPointFim(i * 5000 + 800);
    aProject.iPointNote()->SetiText({Words(random, 10), Words(random, 10)});
    aProject.InsertPointNoteLink(name, QStringLiteral("Veja %1").arg(Words(random, 1)), {});
    aProject.iPointNote()->iLink()->SetType(QStringLiteral("URL"));
    aProject.iPointNote()->iLink()->SetiLink(QStringLiteral("https://example.org/%1").arg(i));
    if (aLinked.isEmpty()) continue;
    const QString link = QStringLiteral("Anexo %1").arg(i);
    aProject.InsertPointNoteLink(name, link, {});
    aProject.iPointNote()->GetLink(link);
    aProject.iPointNote()->iLink()->SetType(QStringLiteral("MARK"));
    aProject.iPointNote()->iLink()->SetiLink(aLinked[i % aLinked.size()]);
    aProject.iPointNote()->iLink()->SetiMarkName(QStringLiteral("Trecho 0"));
  }
}

struct TTimes {
  std::vector<double> FCpu;
  std::vector<double> FWall;
};

template <typename F> TTimes Time(int aRuns, F aWhat) {
  TTimes times;
  for (int i = 0; i < aRuns; ++i) {
    const double wall = WallMs();
    const double cpu = CpuMs();
    aWhat();
    times.FCpu.push_back(CpuMs() - cpu);
    times.FWall.push_back(WallMs() - wall);
  }
  return times;
}

void Print(const char* aWhat, const TTimes& aTimes, bool aWall = false) {
  PrintMinMedianMax(aWhat, aTimes.FCpu, "ms cpu", 46);
  if (aWall) PrintMinMedianMax("", aTimes.FWall, "ms wall", 46);
}

} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  QTemporaryDir temporary;
  const QDir dir(temporary.path());

  // The linked projects: 49 of 1,000 marks and 200 notes each, in files.
  QStringList linked;
  for (int i = 0; i < MaxSearchProjects - 1; ++i) {
    const QString path = dir.filePath(QStringLiteral("Anexo%1.mmrk").arg(i));
    TMarkProject project(path);
    Fill(project, 1000, 200, {}, 100 + unsigned(i));
    project.MFWrite();
    project.SetiSave(false);
    linked << path;
  }

  const QString lessonPath = dir.filePath(QStringLiteral("Aula.mmrk"));
  TMarkProject lesson(lessonPath);
  lesson.SetiSave(false);
  Fill(lesson, 50000, 10000, {}, 7);
  std::printf("lesson: %d marks, %d groups, %d notes; %d runs\n", lesson.iCountMarks(),
              lesson.iCountGroups(), lesson.iCountNotes(), runs);

  TSearchTexts texts;
  Print("texts taken from the model",
        Time(runs, [&] { texts = SearchTextsOf(lesson, lessonPath); }));
  const double before = ResidentMB();
  TLessonIndexPtr index;
  const TTimes build = Time(runs, [&] {
    index.reset();
    index = BuildLessonIndex(texts);
  });
  Print("index built (open project alone)", build);
  const double after = ResidentMB();
  std::printf("%-46s %8.1f MB resident more than before (the texts it keeps are shared with "
              "the model); %.1f MB counting them\n",
              "index memory", after - before, double(index->MemoryBytes()) / (1024 * 1024));

  struct TQuery {
    const char* FWhat;
    QString FQuery;
  };
  const TQuery queries[] = {
      {"one letter", QStringLiteral("a")},
      {"one letter, accented", QStringLiteral("É")},
      {"a common word", QStringLiteral("exercicio")},
      {"two words", QStringLiteral("exercicio resolvido")},
      {"a word being typed", QStringLiteral("deriv")},
      {"a rare word (a mark's number)", QStringLiteral("49999")},
      {"no match", QStringLiteral("xyzzy")},
      {"no match, four words", QStringLiteral("xyzzy plugh quux frobnicate")},
      {"a common word and no match", QStringLiteral("exercicio xyzzy")},
      {"32 words, each common", Vocabulary.mid(0, MaxSearchWords).join(u' ')},
      {"a word of 300 characters", QString(300, u'e')},
  };
  std::printf("\nqueries over %d items:\n", index->ItemCount());
  double worst = 0;
  for (const TQuery& q : queries) {
    TSearchResults results;
    const TTimes times = Time(runs, [&] { results = index->Find(q.FQuery); });
    char label[96];
    std::snprintf(label, sizeof label, "%s (%d found)", q.FWhat, results.FTotal);
    Print(label, times);
    worst = std::max(worst, *std::max_element(times.FCpu.begin(), times.FCpu.end()));
  }
  std::printf("%-46s %8.1f ms cpu: %s the 50 ms goal\n", "slowest query", worst,
              worst < 50 ? "within" : "OVER");

  // The same lesson as a linked project: read from its file.
  lesson.MFWrite();
  std::printf("\nlesson file: %.1f MB\n", double(QFileInfo(lessonPath).size()) / (1024 * 1024));
  Print("lesson read from its file for search",
        Time(std::max(3, runs / 2),
             [&] {
               TSearchTexts read;
               TSearchNote note;
               qint64 bytes = 0;
               ReadSearchTexts(lessonPath, read, note, bytes);
             }),
        true);

  // A lesson of 1,000 marks linking to 49 projects.
  TMarkProject hub(dir.filePath(QStringLiteral("Centro.mmrk")));
  hub.SetiSave(false);
  Fill(hub, 1000, 200, linked, 3);
  const TSearchTexts hubTexts = SearchTextsOf(hub, hub.iMarkFileName());
  TLessonIndexPtr whole;
  Print("index of 50 projects (49 read from files)",
        Time(std::max(3, runs / 2),
             [&] {
               whole.reset();
               whole = BuildLessonIndex(hubTexts);
             }),
        true);
  std::printf("%-46s %8d projects, %d items, %.1f MB\n", "", int(whole->Projects().size()),
              whole->ItemCount(), double(whole->MemoryBytes()) / (1024 * 1024));
  double worstWhole = 0;
  for (const TQuery& q : queries) {
    const TTimes times = Time(runs, [&] { whole->Find(q.FQuery); });
    worstWhole = std::max(worstWhole, *std::max_element(times.FCpu.begin(), times.FCpu.end()));
  }
  std::printf("%-46s %8.1f ms cpu\n", "slowest query over the 50 projects", worstWhole);
  return worst < 50 ? 0 : 1;
}
