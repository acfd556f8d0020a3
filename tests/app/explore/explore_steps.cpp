// The steps of a walk: drawing them from a seed, writing and reading them, shrinking a failing
// walk, and the report of a finding.
#include "explore_walk.h"
#include <QRegularExpression>

namespace explore {

namespace {

const char* const kActNames[] = {"Key", "Type", "Paste", "Click", "DoubleClick", "Drag", "Wheel", "RightClick",
                                 "Menu", "ChildFrame", "MainFrame", "OtherDesk"};
static_assert(std::size(kActNames) == std::size_t(Act::Count));

// How often each action is drawn, out of the sum: a walk is mostly keys and clicks, with a window
// opened now and then and the frames and the other desk a few times.
constexpr int kWeights[] = {30, 6, 3, 28, 5, 2, 4, 1, 3, 3, 3, 5};
static_assert(std::size(kWeights) == std::size_t(Act::Count));

}

QString Post::name() const { return choice < 0 ? user : QString("%1/%2").arg(user).arg(choice + 1); }

const QList<Post>& posts()
{
    static const QList<Post> all = {{"0101"}, {"0102"}, {"0103", 0}, {"0103", 1}, {"0104"}, {"0105"}, {"0106"}, {"0118"}};
    return all;
}

QString encode(const QList<Step>& steps)
{
    QStringList out;
    for (const Step& s : steps)
        out << QString("%1.%2").arg(kActNames[int(s.act)]).arg(s.r);
    return out.join(' ');
}

QList<Step> decode(const QString& text)
{
    QList<Step> out;
    for (const QString& word : text.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts)) {
        const QString name = word.section('.', 0, 0);
        for (int a = 0; a < int(Act::Count); ++a)
            if (name == kActNames[a])
                out << Step{Act(a), word.section('.', 1, 1).toUInt()};
    }
    return out;
}

QList<Step> draw(std::uint64_t seed, int length)
{
    std::mt19937_64 rng(seed);
    int total = 0;
    for (int w : kWeights)
        total += w;
    QList<Step> out;
    // A walk begins in a window of the menu: a post without a window open has little to do.
    out << Step{Act::Menu, std::uint32_t(rng())};
    while (out.size() < length) {
        int pick = int(rng() % std::uint64_t(total));
        int a = 0;
        while (pick >= kWeights[a])
            pick -= kWeights[a++];
        out << Step{Act(a), std::uint32_t(rng())};
    }
    return out;
}

QList<Step> shrink(const QList<Step>& failing, const QString& invariant, const std::function<QString(const QList<Step>&)>& fails,
                   int budget)
{
    // Steps after the failing one are gone already; take out chunks, halving their size, while the
    // same invariant still fails (delta debugging's complement pass).
    QList<Step> best = failing;
    for (qsizetype chunk = std::max<qsizetype>(1, best.size() / 2); chunk >= 1 && budget > 0; chunk /= 2) {
        bool progress = true;
        while (progress && budget > 0) {
            progress = false;
            for (qsizetype at = 0; at + 1 < best.size() && budget > 0; at += chunk) {
                // The last step is the one that fails: keep it.
                const qsizetype n = std::min(chunk, best.size() - 1 - at);
                if (n <= 0)
                    break;
                QList<Step> tried = best.mid(0, at) + best.mid(at + n);
                --budget;
                if (fails(tried) == invariant) {
                    best = tried;
                    progress = true;
                    at -= chunk;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    return best;
}

QString report(const WalkSpec& spec, const Finding& f, const QList<Step>& shrunk, const QStringList& trail)
{
    QStringList lines;
    lines << QString("explorer: invariant \"%1\" failed, seed %2, post %3, after step %4")
                 .arg(f.invariant)
                 .arg(spec.seed)
                 .arg(spec.post.name())
                 .arg(f.step + 1);
    lines << "  " + f.what;
    lines << QString("  shrunk to %1 steps:").arg(shrunk.size());
    for (qsizetype i = 0; i < shrunk.size(); ++i)
        lines << QString("    %1. %2").arg(i + 1).arg(i < trail.size() ? trail[i] : encode({shrunk[i]}));
    lines << QString("  table row: {\"%1\", %2, %3, %4, \"%5\"},")
                 .arg(spec.post.user)
                 .arg(spec.post.choice)
                 .arg(spec.seed)
                 .arg(spec.odd ? "true" : "false")
                 .arg(encode(shrunk));
    return lines.join('\n');
}

}
