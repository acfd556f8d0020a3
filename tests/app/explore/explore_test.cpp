// The explorer in the suite: a fixed set of seeds, each a walk of one post of the demo staff with
// every invariant checked after every step (tests/app/explore/explore_checks.h). A failure prints
// its seed and the shortest walk that still fails, as a row for the table below. The same cases
// serve scripts/explore.sh: walks of fresh seeds, each in a program of its own so that a crash is
// a finding too, for as long as asked.
#include "explore_walk.h"
#include "../app_fixture.h"
#include "support/unpainted.h"
#include "app/main_window.h"
#include "platform/forms.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <iostream>

namespace explore {
namespace {

class ExploreTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        deskB = secondConnection();
    }
    void TearDown() override
    {
        deskB.reset();
        setDialogHandler(dialogs);
        AppTest::TearDown();
    }
    WalkResult walkOnce(const WalkSpec& spec) { return walk(spec, *deskB, std::make_shared<WalkDialogs>()); }

    std::unique_ptr<Connection> deskB;
    PaintingOff unpainted;
};

// ---- a walk in a program of its own

struct ChildOutcome {
    QString invariant;   // empty: nothing found
    QString what;
    QList<Step> steps;   // the steps walked (up to the one that failed or crashed)
    QStringList trail;
    int walked = 0;
};

QString specText(const WalkSpec& s)
{
    return QString("%1;%2;%3;%4;%5;%6").arg(s.post.user).arg(s.post.choice).arg(s.seed).arg(s.odd ? 1 : 0).arg(s.length).arg(encode(s.steps));
}

WalkSpec specFrom(const QString& text)
{
    const QStringList p = text.split(';');
    WalkSpec s;
    s.post = Post{p.value(0), p.value(1).toInt()};
    s.seed = p.value(2).toULongLong();
    s.odd = p.value(3) == "1";
    s.length = p.value(4).toInt();
    s.steps = decode(p.value(5));
    return s;
}

// Walks `spec` in a new run of this program (the same database engine), so that a crash or a hang
// is told rather than ending the caller.
ChildOutcome walkInChild(const WalkSpec& spec, int limitMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTRANE_EXPLORE_REPLAY", specText(spec));
    // Its database is the caller's case's: not another case to account for.
    env.remove("VELTRANE_TEST_DB_RECORD");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=ExploreTest.DISABLED_WalkOfTheEnvironment"});
    ChildOutcome out;
    const bool ended = child.waitForFinished(limitMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    // Under the sanitizers the child has their environment; a report ends it with their code,
    // also after the walk's end (the leaks are told as the program exits).
    if (ended && child.exitStatus() == QProcess::NormalExit && qEnvironmentVariableIsSet("VELTRANE_SANITIZER_EXIT")
        && child.exitCode() == qEnvironmentVariableIntValue("VELTRANE_SANITIZER_EXIT"))
        ADD_FAILURE() << "a sanitizer's report ended the walk's program:\n" << output.toStdString();
    const QStringList lines = output.split('\n');
    QList<Step> started;
    for (const QString& line : lines) {
        if (line.startsWith("EXPLORE-STEP "))
            started << decode(line.mid(13));
        else if (line.startsWith("EXPLORE-TRAIL "))
            out.trail << line.mid(14);
        else if (line.startsWith("EXPLORE-FOUND ")) {
            out.invariant = line.mid(14).section('\t', 0, 0);
            out.what = line.mid(14).section('\t', 1);
        } else if (line.startsWith("EXPLORE-WALKED "))
            out.walked = line.mid(15).toInt();
    }
    out.steps = started;
    if (!ended) {
        out.invariant = "a no step keeps the program busy";
        out.what = QString("the walk did not end within %1 s").arg(limitMs / 1000);
    } else if (out.invariant.isEmpty() && (child.exitStatus() != QProcess::NormalExit || !lines.join('\n').contains("EXPLORE-DONE"))) {
        out.invariant = "a no crash";
        out.what = QString("the program ended during step %1 (exit %2)").arg(started.size()).arg(child.exitCode());
    }
    return out;
}

// The report of a walk that failed: shrunk in programs of their own.
QString shrunkReport(WalkSpec spec, const QString& invariant, const QString& what, const QList<Step>& steps)
{
    spec.steps = steps;
    int tries = 0;
    const QList<Step> shrunk = shrink(
        steps, invariant,
        [&](const QList<Step>& tried) {
            ++tries;
            WalkSpec s = spec;
            s.steps = tried;
            return walkInChild(s, 120000).invariant;
        },
        qEnvironmentVariableIsSet("VELTRANE_EXPLORE_SHRINK_TRIES") ? qEnvironmentVariableIntValue("VELTRANE_EXPLORE_SHRINK_TRIES") : 60);
    WalkSpec s = spec;
    s.steps = shrunk;
    const ChildOutcome again = walkInChild(s, 120000);
    Finding f{invariant, int(shrunk.size()) - 1, again.invariant == invariant ? again.what : what};
    return report(spec, f, shrunk, again.trail) + QString("\n  (%1 walks to shrink it)").arg(tries);
}

// ---- the suite's seeds

struct Seed {
    std::uint64_t seed;
    int length;
};

class ExploreSeedsTest : public ExploreTest, public ::testing::WithParamInterface<Seed> {};

// Faults the explorer found that are not mended yet, each by a pattern of its finding: a walk
// passes over them (and names them), and fails on anything else. The list may only shrink.
const QStringList kStillOpen = {
};

bool stillOpen(const Finding& f)
{
    const QString text = f.invariant + ": " + f.what;
    return std::any_of(kStillOpen.begin(), kStillOpen.end(), [&](const QString& p) { return QRegularExpression(p).match(text).hasMatch(); });
}

TEST_P(ExploreSeedsTest, EveryInvariantHoldsAfterEveryStep)
{
    WalkSpec spec;
    spec.seed = GetParam().seed;
    spec.post = posts()[int(spec.seed % std::uint64_t(posts().size()))];
    spec.length = GetParam().length;
    spec.stillOpen = stillOpen;
    const WalkResult r = walkOnce(spec);
    for (const QString& open : r.stillOpen)
        std::cout << "still open: " << open.toStdString() << std::endl;
    EXPECT_GT(r.walked, 0);
    if (r.finding) {
        QStringList trail;
        for (const QString& t : r.trail)
            trail << "    " + t;
        qputenv("VELTRANE_EXPLORE_STILL_OPEN", "1");   // the shrinking walks pass over the same faults
        const QString shrunk = qEnvironmentVariableIsSet("VELTRANE_EXPLORE_NO_SHRINK")
                                   ? QString()
                                   : shrunkReport(spec, r.finding->invariant, r.finding->what, r.steps);
        ADD_FAILURE() << report(spec, *r.finding, r.steps, r.trail).toStdString() << "\n"
                      << shrunk.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExploreSeedsTest,
                         ::testing::Values(Seed{1, 40}, Seed{2, 40}, Seed{3, 40}, Seed{4, 40}, Seed{5, 40}, Seed{6, 40},
                                           Seed{7, 40}, Seed{8, 40}),
                         [](const ::testing::TestParamInfo<Seed>& i) { return "seed" + std::to_string(i.param.seed); });

// ---- the walks that found a fault, kept

// Each row is a walk, shrunk, that found a fault before it was mended: walked again as it was
// (the same post, seed and steps), it must find nothing. A new finding's report prints its row.
struct Kept {
    const char* name;    // what it found, for the case's name
    const char* user;
    int choice;
    std::uint64_t seed;
    bool odd;
    const char* steps;
};

class ExploreKeptTest : public ExploreTest, public ::testing::WithParamInterface<Kept> {};

TEST_P(ExploreKeptTest, TheWalkThatFoundAFaultFindsNothingNow)
{
    const Kept& k = GetParam();
    WalkSpec spec;
    spec.post = Post{k.user, k.choice};
    spec.seed = k.seed;
    spec.odd = k.odd;
    spec.steps = decode(k.steps);
    ASSERT_FALSE(spec.steps.isEmpty());
    const WalkResult r = walkOnce(spec);
    EXPECT_EQ(r.walked, spec.steps.size());
    if (r.finding)
        ADD_FAILURE() << report(spec, *r.finding, r.steps, r.trail).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Found, ExploreKeptTest,
    ::testing::Values(
        // a panel opened for one request stays open over the next
        Kept{"PanelOverAnotherRequest", "0102", -1, 5009, true, "Menu.1144696020 Key.2499408229 Click.3828789454 DoubleClick.2611921921 Click.4171755348"},
        // the keys left on 回访记录 after another desk's change
        Kept{"KeysAfterAnotherDesksChange", "0103", 1, 25027, true, "Menu.4076287295 Key.2447815691 OtherDesk.1371240535 Click.3351499168 Click.2151651761"},
        // the wheel turns a date box without the keys
        Kept{"WheelWithoutTheKeys", "0105", -1, 5, true, "Menu.2760220342 Wheel.600944551"},
        // a panel's buttons out of reach as the main window moves
        Kept{"PanelButtonsOutOfReach", "0103", 1, 11011, true, "Menu.565247117 DoubleClick.1042925551 Click.2305226527 MainFrame.2002334781"},
        // an appointment the program cannot show, shown empty without a word
        Kept{"TimeThatCannotBeShown", "0103", 1, 14003, true, "Menu.396132837"},
        // a window opened over another puts the keys on 退出, a hidden list or a box that only shows
        Kept{"KeysOnExitOverAnother", "0106", -1, 7006, true, "Menu.173450645 Menu.3322311564"},
        Kept{"KeysOnAHiddenList", "0101", -1, 1797600492040, true, "Menu.372643471 Menu.2323093849"},
        Kept{"KeysOnExitAfterAComboBox", "0101", -1, 1797600492136, true, "Menu.395203297 Click.1592273754 Menu.2018605531"},
        // the closing window opens with its first stop out of sight
        Kept{"FirstStopOutOfSight", "0106", -1, 1797600492006, true, "Menu.3275037347"},
        // a point typed into the year box joins the digits around it
        Kept{"PointInAYearBox", "0103", 0, 1797600492058, true, "Menu.982185249 Click.296437226 Type.409975749"},
        // a panel wider than the work area taken for cut off though its own bar scrolls it
        Kept{"PanelWiderThanTheWorkArea", "0104", -1, 1797602936052, true,
             "Menu.725514883 Key.2865572328 Key.94306018 Key.1 Click.2147483653"},
        // a calendar's page turned by the wheel taken for a value changed without the keys
        Kept{"CalendarPageByTheWheel", "0102", -1, 1797605534153, true, "Menu.3555064140 Click.2195635534 Click.1048378504 Wheel.1906781978"}),
    [](const ::testing::TestParamInfo<Kept>& i) { return std::string(i.param.name); });

// ---- scripts/explore.sh

// One walk named by the environment, its steps and its finding printed for the caller.
TEST_F(ExploreTest, DISABLED_WalkOfTheEnvironment)
{
    WalkSpec spec = specFrom(qEnvironmentVariable("VELTRANE_EXPLORE_REPLAY"));
    if (qEnvironmentVariableIsSet("VELTRANE_EXPLORE_STILL_OPEN"))
        spec.stillOpen = stillOpen;
    spec.onStep = [](int, const Step& s) {
        std::cout << "EXPLORE-STEP " << encode({s}).toStdString() << std::endl;
    };
    const WalkResult r = walkOnce(spec);
    for (const QString& t : r.trail)
        std::cout << "EXPLORE-TRAIL " << t.toStdString() << "\n";
    std::cout << "EXPLORE-WALKED " << r.walked << "\n";
    if (r.finding)
        std::cout << "EXPLORE-FOUND " << r.finding->invariant.toStdString() << "\t" << r.finding->what.toStdString() << "\n";
    std::cout << "EXPLORE-DONE" << std::endl;
}

// Fresh seeds from VELTRANE_EXPLORE_FIRST on, each walked in a program of its own, for
// VELTRANE_EXPLORE_SECONDS; what it finds is shrunk and written to VELTRANE_EXPLORE_OUT. Fails when
// it found anything.
TEST_F(ExploreTest, DISABLED_FreshSeeds)
{
    const std::uint64_t first = qEnvironmentVariable("VELTRANE_EXPLORE_FIRST").toULongLong();
    const int seconds = qEnvironmentVariableIntValue("VELTRANE_EXPLORE_SECONDS");
    const int length = qEnvironmentVariableIsSet("VELTRANE_EXPLORE_LENGTH") ? qEnvironmentVariableIntValue("VELTRANE_EXPLORE_LENGTH") : 60;
    const int stride = std::max(1, qEnvironmentVariableIntValue("VELTRANE_EXPLORE_STRIDE"));
    QFile out(qEnvironmentVariable("VELTRANE_EXPLORE_OUT"));
    ASSERT_TRUE(out.open(QIODevice::Append | QIODevice::Text));
    QElapsedTimer t;
    t.start();
    int seeds = 0, steps = 0, found = 0;
    QSet<QString> seen;   // one report per invariant and first words of its finding
    for (std::uint64_t seed = first; t.elapsed() < qint64(seconds) * 1000; seed += std::uint64_t(stride)) {
        WalkSpec spec;
        spec.seed = seed;
        spec.post = posts()[int(seed % std::uint64_t(posts().size()))];
        spec.length = length;
        const ChildOutcome o = walkInChild(spec, 300000);
        ++seeds;
        steps += std::max(o.walked, int(o.steps.size()));
        if (o.invariant.isEmpty())
            continue;
        ++found;
        const QString key = o.invariant + "|" + o.what.section(' ', 0, 3);
        QString text = QString("explorer: invariant \"%1\" failed, seed %2, post %3: %4").arg(o.invariant).arg(seed).arg(spec.post.name(), o.what);
        if (!seen.contains(key)) {
            seen.insert(key);
            text = shrunkReport(spec, o.invariant, o.what, o.steps);
        }
        out.write((text + "\n\n").toUtf8());
        out.flush();
        std::cout << text.toStdString() << std::endl;
    }
    std::cout << "EXPLORED seeds " << seeds << " steps " << steps << " found " << found << std::endl;
    EXPECT_EQ(found, 0);
}

}
}
