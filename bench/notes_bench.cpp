// Benchmarks of what the user waits for, each beside the bare SQLite statement it rests on:
// listing, every kind of search keystroke, adding a note and start-up, plus the memory the
// window holds per note. Ends with a summary of app time against floor time.
//
// Sizes: an empty notebook's start-up, then 1,000, 10,000 and 100,000 notes; --million adds
// 1,000,000, and --size=N (repeatable) measures only the sizes named. The summary names the
// allocator the binary was linked with and checks the figures against the performance targets.
#include "database/notebook_db.h"
#include "database/utf8_text.h"
#include "heap_stats.h"
#include "notebook/notebook_vocabulary.h"
#include "notebook_generator.h"
#include "real_words.h"
#include "search/word_forms.h"
#include "window/allocator.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QTableWidget *table_of(NotebookApp &window)
{
    return window.findChild<QTableWidget *>(QStringLiteral("table"));
}

QLineEdit *search_of(NotebookApp &window)
{
    return window.findChild<QLineEdit *>(QStringLiteral("search_input"));
}

// Lets the window finish what the change posted (the view's delayed layout) and paints the
// table, so a case ends where the user sees the result.
void settle(NotebookApp &window)
{
    QCoreApplication::processEvents();
    table_of(window)->viewport()->repaint();
}

std::unique_ptr<NotebookApp> open_window(const QString &path)
{
    auto window = std::make_unique<NotebookApp>(path);
    window->show();
    settle(*window);
    return window;
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: the statement alone through SQLite's C API, every column of every row read as
// text, on a statement prepared once.
void raw_statement(benchmark::State &state, const QString &path, const char *sql,
                   const QString &query)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const QByteArray utf8 = query.toUtf8();
    std::int64_t rows = 0;
    for (auto _ : state) {
        if (!query.isEmpty())
            sqlite3_bind_text(statement, 1, utf8.constData(), utf8.size(), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < 3; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
        sqlite3_reset(statement);
    }
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A note as Russian is often typeset: every fifth space a dash between spaces, and an ellipsis
// at the end. Both are characters of three bytes, which no kernel reads as a block.
std::string typeset(std::string_view note)
{
    std::string text;
    int spaces = 0;
    for (const char c : note) {
        if (c == ' ' && ++spaces % 5 == 0)
            text += " — ";
        else
            text += c;
    }
    return text + "…";
}

// The decoder alone, with one kernel, on every date and note of a notebook as the list
// statement returns them, the notes typeset or as stored.
void decode_texts(benchmark::State &state, const QString &path, db::Utf8Decoder::Kernel kernel,
                  bool typeset_notes)
{
    db::Utf8Decoder decoder(kernel);
    if (decoder.kernel() != kernel) {
        state.SkipWithError("this processor lacks the kernel");
        return;
    }
    std::vector<std::string> texts;
    std::int64_t bytes = 0;
    const db::NoteRows rows = db::list_notes(*db::open_notebook(path));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        texts.emplace_back(rows.date_utf8(row));
        texts.push_back(typeset_notes ? typeset(rows.note_utf8(row))
                                      : std::string(rows.note_utf8(row)));
        bytes += static_cast<std::int64_t>(texts[texts.size() - 2].size() + texts.back().size());
    }
    for (auto _ : state) {
        for (const std::string &text : texts)
            benchmark::DoNotOptimize(decoder.decode(text).size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The lookups of a search that listed nothing: what the empty list suggests for text, read
// from the index's words on a connection of its own.
void suggest(benchmark::State &state, const QString &path, const QString &text)
{
    auto conn = db::open_notebook(path);
    suggestions::Advice advice;
    for (auto _ : state)
        advice = notebook_vocabulary::for_search(*conn, text, text);
    state.counters["suggested_notes"] = static_cast<double>(advice.suggestion_notes);
}

// The status bar's look for another spelling after a search that listed notes.
void other_spelling(benchmark::State &state, const QString &path, const QString &text)
{
    auto conn = db::open_notebook(path);
    const db::NoteRows rows = db::search_notes(*conn, text);
    suggestions::IndexedWord also;
    for (auto _ : state)
        also = notebook_vocabulary::other_spelling(*conn, text, rows);
    state.counters["also_notes"] = static_cast<double>(also.notes);
}

void load_notes(benchmark::State &state, const QString &path)
{
    auto window = open_window(path);
    for (auto _ : state) {
        window->load_notes();
        settle(*window);
    }
}

// The window made active again. Unchanged: nothing but the check of the file's version. Changed:
// another connection edits one note first (not counted), and the list is read again, the
// selected note kept.
void catch_up(benchmark::State &state, const QString &path, bool changed)
{
    // The edits must not leak into the cached notebook the other cases read.
    const QString copy = path + ".catch-up";
    QFile::remove(copy);
    QFile::copy(path, copy);
    {
        auto window = open_window(copy);
        auto other = db::open_notebook(copy);
        table_of(*window)->selectRow(5);
        int step = 0;
        for (auto _ : state) {
            if (changed) {
                auto edit = other->cached("UPDATE notes SET note = ? WHERE id = 1");
                edit->bind(1, QStringLiteral("правка %1").arg(++step));
                edit->run();
            }
            const auto start = Clock::now();
            window->catch_up();
            // Nothing to paint when nothing changed: the check alone is the cost.
            if (changed)
                settle(*window);
            state.SetIterationTime(seconds_since(start));
        }
    }
    QFile::remove(copy);
}

// One keystroke that changes the search text from `from` to `to`. The way back to `from` is
// set up between the timed keystrokes and not counted.
void keystroke(benchmark::State &state, const QString &path, const QString &from, const QString &to)
{
    auto window = open_window(path);
    QLineEdit *search = search_of(*window);
    // A key that leaves the query as it was changes nothing in the list: only the field is
    // painted again, as the event loop does.
    const bool same_query = from.trimmed() == to.trimmed();
    for (auto _ : state) {
        search->setText(from);
        settle(*window);
        const auto start = Clock::now();
        search->setText(to);
        if (same_query)
            QCoreApplication::processEvents();
        else
            settle(*window);
        state.SetIterationTime(seconds_since(start));
    }
    state.counters["rows"] = table_of(*window)->rowCount();
}

// A sentence typed key by key into the search field, each key's search and advice as the user
// waits for it; the time is of the whole sentence, keys counted.
void typed_sentence(benchmark::State &state, const QString &path, const QString &sentence)
{
    auto window = open_window(path);
    QLineEdit *search = search_of(*window);
    for (auto _ : state) {
        search->clear();
        settle(*window);
        const auto start = Clock::now();
        for (int typed = 1; typed <= sentence.size(); ++typed) {
            search->setText(sentence.left(typed));
            settle(*window);
        }
        state.SetIterationTime(seconds_since(start));
    }
    state.counters["keys"] = sentence.size();
}

// A copy of the notebook at path for the changes of one case, already on disk: the first
// commit's fsync would otherwise write all its pages and be timed for it.
QString synced_copy(const QString &path, const char *suffix)
{
    const QString copy = path + QLatin1String(suffix);
    QFile::remove(copy);
    QFile::copy(path, copy);
    QFile written(copy);
    if (written.open(QIODevice::ReadWrite))
        ::fsync(written.handle());
    return copy;
}

void add_note(benchmark::State &state, const QString &path)
{
    // Notes added here must not leak into the cached notebook the other cases read.
    const QString copy = synced_copy(path, ".add");
    {
        auto window = open_window(copy);
        auto *note_input = window->findChild<QTextEdit *>(QStringLiteral("note_input"));
        int added = 0;
        for (auto _ : state) {
            note_input->setPlainText(
                QStringLiteral("Новая заметка номер %1 про молоко").arg(++added));
            const auto start = Clock::now();
            window->add_note();
            settle(*window);
            state.SetIterationTime(seconds_since(start));
        }
    }
    QFile::remove(copy);
}

// One insert and its commit on the notebook's connection, as opened (synchronous=EXTRA: the
// directory synced after the journal's removal) or with the engine's default FULL beside it.
void commit(benchmark::State &state, const QString &path, bool engine_default)
{
    const QString copy = synced_copy(path, ".commit");
    {
        auto conn = db::open_notebook(copy);
        db::create_database(*conn);
        if (engine_default)
            conn->execute("PRAGMA synchronous = FULL");
        int added = 0;
        for (auto _ : state)
            db::insert_note(*conn, QStringLiteral("2026-01-02 10:00:00"),
                            QStringLiteral("Новая заметка номер %1 про молоко").arg(++added));
    }
    QFile::remove(copy);
}

// The notebook of real words of size, opened, with 100 mistakes of each kind made from it; no
// connection, and the case skipped, where the word lists are not installed.
std::unique_ptr<db::Connection>
open_with_mistakes(benchmark::State &state, int size,
                   std::vector<bench::real_words::Mistake> &mistakes)
{
    if (!bench::real_words::available()) {
        state.SkipWithError("hunspell-ru or wamerican is not installed");
        return nullptr;
    }
    const QString path = bench::real_words::cached_notebook(size);
    mistakes = bench::real_words::mistakes(size, 100);
    // And real ones, where the development set is present: its held-back part.
    for (bench::real_words::Mistake &real : bench::real_words::held_back_real_mistakes(size))
        mistakes.push_back(std::move(real));
    return db::open_notebook(path);
}

// How often Enter over the empty list searches for the word meant, for mistakes of every kind
// in a notebook of real words, beside a plain corrector over the same words: the nearest by
// Damerau–Levenshtein distance (up to 2, 1 for words under five letters), most notes first, as
// a search engine's "did you mean" reads them from its term dictionary.
void corrector_share(benchmark::State &state, int size)
{
    std::vector<bench::real_words::Mistake> mistakes;
    const auto conn = open_with_mistakes(state, size, mistakes);
    if (!conn)
        return;
    db::prepare_vocabulary(*conn);
    std::map<int, std::vector<std::pair<QString, std::int64_t>>> terms_of_length;
    {
        db::Statement terms(*conn, "SELECT term, doc FROM temp.notes_vocab", false);
        while (terms.step()) {
            const QString term = terms.column_text(0);
            terms_of_length[int(term.toUcs4().size())].emplace_back(term, terms.column_int64(1));
        }
    }
    const auto plain = [&](const QString &typed) {
        const QString folded = typed.toLower();
        const int length = int(folded.toUcs4().size());
        const int bound = length < 5 ? 1 : 2;
        QString best;
        int best_distance = bound + 1;
        std::int64_t best_notes = 0;
        for (int l = length - bound; l <= length + bound; ++l) {
            for (const auto &[term, notes] : terms_of_length[l]) {
                const int distance = word_forms::edits_between(folded, term, bound);
                if (distance < best_distance || (distance == best_distance && notes > best_notes)) {
                    best = term;
                    best_distance = distance;
                    best_notes = notes;
                }
            }
        }
        return best_distance <= bound ? best : QString();
    };
    // Each word the corrector missed, to see why.
    const bool show_misses = !qEnvironmentVariableIsEmpty("NOTES_BENCH_SHOW_MISSES");
    std::map<QString, std::pair<int, int>> ours; // kind: right, of
    std::map<QString, std::pair<int, int>> theirs;
    for (auto _ : state) {
        ours.clear();
        theirs.clear();
        for (const bench::real_words::Mistake &mistake : mistakes) {
            QString matched;
            const db::NoteRows rows = db::find_notes(*conn, mistake.typed, &matched);
            const suggestions::Advice advice =
                rows.empty() ? notebook_vocabulary::for_search(*conn, mistake.typed, matched)
                             : suggestions::Advice();
            auto &[right, of] = ours[mistake.kind];
            const bool hit = advice.suggestion.toLower() == mistake.meant.toLower();
            right += hit ? 1 : 0;
            if (!hit && show_misses)
                std::printf(
                    "  miss %s: %s -> %s (meant %s, plain %s)\n", mistake.kind.toUtf8().constData(),
                    mistake.typed.toUtf8().constData(), advice.suggestion.toUtf8().constData(),
                    mistake.meant.toUtf8().constData(), plain(mistake.typed).toUtf8().constData());
            ++of;
            auto &[plain_right, plain_of] = theirs[mistake.kind];
            plain_right += plain(mistake.typed) == mistake.meant.toLower() ? 1 : 0;
            ++plain_of;
        }
    }
    // The generated mistakes, and apart from them the real ones, which no model of the program's
    // made.
    int right = 0;
    int plain_right = 0;
    int all = 0;
    int real_right = 0;
    int real_plain_right = 0;
    int real_all = 0;
    std::printf("\nThe word meant, offered (%d notes of real words):\n", size);
    std::printf("  %-40s %8s %8s %6s\n", "mistake", "notes", "plain", "of");
    for (const auto &[kind, counted] : ours) {
        const auto &[plain_counted, plain_of] = theirs[kind];
        std::printf("  %-40s %7.1f%% %7.1f%% %6d\n", kind.toUtf8().constData(),
                    100.0 * counted.first / counted.second, 100.0 * plain_counted / plain_of,
                    counted.second);
        const bool real = kind.startsWith(QLatin1String("real:"));
        (real ? real_right : right) += counted.first;
        (real ? real_plain_right : plain_right) += plain_counted;
        (real ? real_all : all) += counted.second;
    }
    if (real_all > 0)
        std::printf("  %-40s %7.1f%% %7.1f%% %6d\n", "real misspellings, held back",
                    100.0 * real_right / real_all, 100.0 * real_plain_right / real_all, real_all);
    state.counters["notes_percent"] = 100.0 * right / std::max(all, 1);
    state.counters["plain_percent"] = 100.0 * plain_right / std::max(all, 1);
    if (real_all > 0) {
        state.counters["real_notes_percent"] = 100.0 * real_right / real_all;
        state.counters["real_plain_percent"] = 100.0 * real_plain_right / real_all;
    }
}

// Each mistake of the notebook of real words advised, beyond its search statement: the slowest
// and the mean.
void real_word_mistakes(benchmark::State &state, int size)
{
    std::vector<bench::real_words::Mistake> mistakes;
    const auto conn = open_with_mistakes(state, size, mistakes);
    if (!conn)
        return;
    double slowest = 0;
    double total = 0;
    QString slowest_typed;
    for (auto _ : state) {
        for (const bench::real_words::Mistake &mistake : mistakes) {
            QString matched;
            if (!db::find_notes(*conn, mistake.typed, &matched).empty())
                continue;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(
                notebook_vocabulary::for_search(*conn, mistake.typed, matched));
            const double ms = 1000 * seconds_since(start);
            total += ms;
            if (ms > slowest) {
                slowest = ms;
                slowest_typed = mistake.typed;
            }
        }
    }
    std::printf("\nThe slowest mistake to advise: %s, %.1f ms\n",
                slowest_typed.toUtf8().constData(), slowest);
    state.counters["slowest_ms"] = slowest;
    state.counters["mean_ms"] = total / std::max<std::size_t>(mistakes.size(), 1);
}

void startup(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        auto window = open_window(path);
        state.SetIterationTime(seconds_since(start));
        window.reset();
    }
}

// Heap held by a window showing every note of the notebook; iterations only repeat the reading.
void window_memory(benchmark::State &state, const QString &path)
{
    // The first window of a process also fills the toolkit's caches (fonts, style), which are
    // not the window's; open one before measuring.
    open_window(bench::cached_notebook(0)).reset();
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = bench::heap_in_use();
        auto window = open_window(path);
        held = bench::heap_in_use() - before;
        benchmark::DoNotOptimize(window.get());
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
}

// What a large list that shrinks gives back: the resident set with every note listed, and
// after a keystroke that narrows it to the rare word.
void shrink_memory(benchmark::State &state, const QString &path)
{
    std::size_t full = 0;
    std::size_t shrunk = 0;
    for (auto _ : state) {
        auto window = open_window(path);
        full = bench::resident_bytes();
        search_of(*window)->setText(bench::rare_word);
        settle(*window);
        // Long enough for an allocator that returns memory after a delay to have done so; it
        // does so on its next calls, which the events bring.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        settle(*window);
        shrunk = bench::resident_bytes();
    }
    state.counters["rss_full"] = static_cast<double>(full);
    state.counters["rss_shrunk"] = static_cast<double>(shrunk);
}

// Collects the timings for the summary, while the console shows every run as usual.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Timed cases repeat and count by their median; the memory cases run once.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(median || single))
                continue;
            // The registered name, without suffixes such as "/manual_time"; times are in ms.
            const std::string &name = run.run_name.function_name;
            times[name] = run.GetAdjustedRealTime();
            for (const auto &counter : run.counters)
                counters[name][counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
};

struct Pair
{
    const char *app;
    const char *floor;
};

const Pair pairs[] = {
    {"LoadNotes", "RawList"},
    {"SearchKeystroke/full_to_common", "RawSearch/common"},
    {"SearchKeystroke/common_to_full", "RawList"},
    {"SearchKeystroke/full_to_rare", "RawSearch/rare"},
    {"SearchKeystroke/full_to_none", "RawSearch/none"},
    {"SearchKeystroke/rare_to_none", "RawSearch/none"},
    {"AddNote", "RawList"},
    {"Startup", "RawList"},
};

const std::pair<const char *, db::Utf8Decoder::Kernel> decoder_kernels[] = {
    {"Decode/scalar", db::Utf8Decoder::Kernel::scalar},
    {"Decode/ssse3", db::Utf8Decoder::Kernel::ssse3},
    {"Decode/avx512", db::Utf8Decoder::Kernel::avx512},
};

QString repeated(const QString &words, int times)
{
    return QString(words + QLatin1Char(' ')).repeated(times).trimmed();
}

// Searches that list nothing, each leading to another kind of lookup.
// The count words the most notes hold, most first, as one text.
QString commonest_words(const QString &path, int count)
{
    auto conn = db::open_notebook(path);
    db::prepare_vocabulary(*conn);
    db::Statement terms(*conn, "SELECT term FROM temp.notes_vocab ORDER BY doc DESC LIMIT ?",
                        false);
    terms.bind(1, std::int64_t(count));
    QStringList words;
    while (terms.step())
        words << terms.column_text(0);
    return words.join(QLatin1Char(' '));
}

std::vector<std::pair<const char *, QString>> suggestion_cases()
{
    return {
        // Another form of the common word: shortened to "молоко*", in half the notes.
        {"Suggest/word_form", bench::common_word + QStringLiteral("м")},
        // The first letters of the common word: its prefix form.
        {"Suggest/beginning", bench::common_word.left(3)},
        // A word the notebook lacks beside one it has: every shorter beginning is tried.
        {"Suggest/absent_word", bench::rare_word + QLatin1Char(' ') + bench::absent_word},
        // The common word with a typo, and in a form only its stem reaches.
        {"Suggest/typo", QStringLiteral("малоко")},
        {"Suggest/stem", QStringLiteral("молоками")},
        // The worst texts found for the lookups' bounds: words of е, every one with ё-spellings
        // and beginnings to try, and the search field full.
        {"Suggest/worst_ye_word", QString(QChar(0x0435)).repeated(1000)},
        {"Suggest/worst_three_ye_words",
         QString(QString(QChar(0x0435)).repeated(1000) + QLatin1Char(' ')).repeated(3)},
        {"Suggest/worst_full_field",
         QString(QString(QChar(0x0435)).repeated(7) + QStringLiteral("ж "))
             .repeated(4096)
             .left(32767)},
        // One word repeated: each distinct word is looked up once, however often it is typed.
        {"Suggest/repeated_word", repeated(QStringLiteral("отчет"), 42)},
        {"Suggest/repeated_typo", repeated(QStringLiteral("meetingz"), 28)},
        {"Suggest/repeated_word_full_field", repeated(QStringLiteral("отчет"), 5000)},
        {"Suggest/repeated_or_word", repeated(QStringLiteral("alpha or"), 1000)},
        // A typo of the common word pasted thousands of times, in every shape the query
        // language gives a word: the counts of the offer hold each distinct term once.
        {"Suggest/pasted_typo", repeated(QStringLiteral("малоко"), 5000)},
        {"Suggest/pasted_typo_starred", repeated(QStringLiteral("малоко*"), 4500)},
        {"Suggest/pasted_typo_caret", repeated(QStringLiteral("^малоко"), 4500)},
        {"Suggest/pasted_typo_quoted", repeated(QStringLiteral("\"малоко\""), 4000)},
        {"Suggest/pasted_typo_near", QStringLiteral("NEAR(") +
                                         repeated(QStringLiteral("малоко"), 3000) +
                                         QStringLiteral(", 10)")},
        {"Suggest/pasted_typo_parenthesised", repeated(QStringLiteral("(малоко)"), 3000)},
        {"Suggest/pasted_typo_column", repeated(QStringLiteral("note:малоко"), 3000)},
        {"Suggest/pasted_typo_sign", repeated(QStringLiteral("-малоко"), 3000)},
        {"Suggest/pasted_typo_or",
         repeated(QStringLiteral("малоко OR"), 3000) + QStringLiteral(" малоко")},
        {"Suggest/pasted_typo_and",
         repeated(QStringLiteral("малоко AND"), 3000) + QStringLiteral(" малоко")},
        {"Suggest/pasted_typo_not",
         QStringLiteral("молоко ") + repeated(QStringLiteral("NOT малоко"), 3000)},
        // Characters at random, as a cat on the keyboard types them.
        {"Suggest/random_characters",
         [] {
             QString text;
             std::uint32_t state = 20270103;
             for (int i = 0; i < 32767; ++i) {
                 state = state * 1664525u + 1013904223u;
                 text += QChar(char16_t(0x21 + (state >> 8) % 0x44f));
             }
             return text;
         }()},
        // The other layout's keys and Latin letters.
        {"Suggest/other_layout", QStringLiteral("vjkjrj")},
        {"Suggest/latin_letters", QStringLiteral("moloko")},
        // The field full of distinct words the notebook lacks: past the corrections' budget
        // each is still looked up once, so that the explanation names them truly.
        {"Suggest/worst_distinct_words",
         [] {
             QStringList words;
             for (int i = 0; words.join(QLatin1Char(' ')).size() < 32767; ++i)
                 words << QStringLiteral("щ%1").arg(i);
             return words.join(QLatin1Char(' ')).left(32767);
         }()},
    };
}

std::string with_size(const char *name, int size)
{
    return std::string(name) + "/" + std::to_string(size);
}

template <typename Function>
benchmark::internal::Benchmark *add(const std::string &name, Function function)
{
    // Repeated, with the repetitions of all cases interleaved (see main), so that a slow
    // moment of the machine does not fall on one side of a ratio only.
    return benchmark::RegisterBenchmark(name.c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

void register_benchmarks(const std::vector<int> &sizes)
{
    const QString common = bench::common_word;
    const QString rare = bench::rare_word;
    const QString none = bench::rare_word + QLatin1Char(' ') + bench::absent_word;

    const QString empty = bench::cached_notebook(0);
    add("WindowMemory/0", [=](benchmark::State &s) { window_memory(s, empty); })
        ->Iterations(1)
        ->Repetitions(1);
    add("Startup/0", [=](benchmark::State &s) { startup(s, empty); })->UseManualTime();
    for (const int size : sizes) {
        const QString path = bench::cached_notebook(size);
        add(with_size("RawList", size),
            [=](benchmark::State &s) { raw_statement(s, path, db::list_statement, {}); });
        add(with_size("RawSearch/common", size),
            [=](benchmark::State &s) { raw_statement(s, path, db::search_statement, common); });
        add(with_size("RawSearch/rare", size),
            [=](benchmark::State &s) { raw_statement(s, path, db::search_statement, rare); });
        add(with_size("RawSearch/none", size),
            [=](benchmark::State &s) { raw_statement(s, path, db::search_statement, none); });

        for (const auto &[name, kernel] : decoder_kernels) {
            add(with_size(name, size),
                [=](benchmark::State &s) { decode_texts(s, path, kernel, false); });
            add(with_size(name, size).insert(6, "Typeset"),
                [=](benchmark::State &s) { decode_texts(s, path, kernel, true); });
        }
        add(with_size("LoadNotes", size), [=](benchmark::State &s) { load_notes(s, path); });
        add(with_size("CatchUp/unchanged", size), [=](benchmark::State &s) {
            catch_up(s, path, false);
        })->UseManualTime();
        add(with_size("CatchUp/changed", size), [=](benchmark::State &s) {
            catch_up(s, path, true);
        })->UseManualTime();
        for (const auto &[name, text] : suggestion_cases()) {
            add(with_size(name, size),
                [=, text = text](benchmark::State &s) { suggest(s, path, text); });
        }
        // The notebook's commonest words, never all in one note: each is counted to explain.
        add(with_size("Suggest/common_words_apart", size),
            [=, text = commonest_words(path, 130)](benchmark::State &s) {
                suggest(s, path, text);
            });
        for (const auto &[name, text] :
             {std::pair{"OtherSpelling/common", common}, std::pair{"OtherSpelling/rare", rare},
              std::pair{"OtherSpelling/repeated_common", repeated(common, 36)},
              // A long OR list that lists notes: «Также» counts only its offer's own notes.
              std::pair{"OtherSpelling/long_or", [&] {
                            QStringList words{common};
                            for (int i = 0; i < 1000; ++i)
                                words << QStringLiteral("щ%1").arg(i);
                            return words.join(QStringLiteral(" OR "));
                        }()}}) {
            add(with_size(name, size),
                [=, text = text](benchmark::State &s) { other_spelling(s, path, text); });
        }
        const struct
        {
            const char *name;
            QString from, to;
        } keystrokes[] = {{"SearchKeystroke/full_to_common", {}, common},
                          {"SearchKeystroke/common_to_full", common, {}},
                          {"SearchKeystroke/full_to_rare", {}, rare},
                          {"SearchKeystroke/full_to_none", {}, none},
                          {"SearchKeystroke/rare_to_none", rare, none},
                          {"SearchKeystroke/space_after_common", common, common + ' '}};
        for (const auto &k : keystrokes) {
            add(with_size(k.name, size), [=](benchmark::State &s) {
                keystroke(s, path, k.from, k.to);
            })->UseManualTime();
        }
        add(with_size("TypedSentence/typo", size),
            [=](benchmark::State &s) {
                typed_sentence(s, path, QStringLiteral("купить малоко и хлеб"));
            })
            ->UseManualTime()
            ->Iterations(1);
        add(with_size("TypedSentence/other_layout", size),
            [=](benchmark::State &s) { typed_sentence(s, path, QStringLiteral("rebgbnm vjkjrj")); })
            ->UseManualTime()
            ->Iterations(1);
        add(with_size("AddNote", size), [=](benchmark::State &s) {
            add_note(s, path);
        })->UseManualTime();
        if (size == 100000) {
            add(with_size("CorrectorShare", size),
                [=](benchmark::State &s) { corrector_share(s, size); })
                ->Iterations(1)
                ->Repetitions(1);
            add(with_size("RealWords/mistakes", size),
                [=](benchmark::State &s) { real_word_mistakes(s, size); })
                ->Iterations(1)
                ->Repetitions(1);
        }
        // The same texts in a notebook of real words, where far more words share a beginning.
        if (size >= 100000 && bench::real_words::available()) {
            const QString real = bench::real_words::cached_notebook(size);
            for (const auto &[name, text] : suggestion_cases()) {
                add(with_size(name, size).replace(0, 7, "RealWords"),
                    [=, text = text](benchmark::State &s) { suggest(s, real, text); });
            }
        }
        add(with_size("Commit/extra", size), [=](benchmark::State &s) { commit(s, path, false); });
        add(with_size("Commit/full", size), [=](benchmark::State &s) { commit(s, path, true); });
        add(with_size("Startup", size), [=](benchmark::State &s) {
            startup(s, path);
        })->UseManualTime();
        add(with_size("WindowMemory", size), [=](benchmark::State &s) { window_memory(s, path); })
            ->Iterations(1)
            ->Repetitions(1);
        add(with_size("ShrinkMemory", size), [=](benchmark::State &s) { shrink_memory(s, path); })
            ->Iterations(1)
            ->Repetitions(1);
    }
}

double time_of(const SummaryReporter &reporter, const char *name, int size)
{
    const auto found = reporter.times.find(with_size(name, size));
    return found == reporter.times.end() ? -1 : found->second;
}

double counter_of(const SummaryReporter &reporter, const char *name, int size, const char *counter)
{
    const auto found = reporter.counters.find(with_size(name, size));
    if (found == reporter.counters.end() || !found->second.count(counter))
        return -1;
    return found->second.at(counter);
}

void print_check(const char *what, double value, double limit, const char *unit)
{
    if (value < 0)
        return;
    std::printf("  %-52s %10.2f %-6s (target %s %.2f) %s\n", what, value, unit, "<=", limit,
                value <= limit ? "met" : "MISSED");
}

// The targets the allocator and the reuse of items were chosen for.
void print_targets(const SummaryReporter &reporter, const std::vector<int> &sizes)
{
    const double empty_heap = counter_of(reporter, "WindowMemory", 0, "heap_bytes");
    for (const int size : sizes) {
        if (size < 100000)
            continue;
        const bool million = size >= 1000000;
        std::printf("\ntargets at %d notes (%s)\n", size, allocator::name());
        double worst = -1;
        for (const Pair &pair : pairs) {
            const std::string app = pair.app;
            if (app != "LoadNotes" && app != "SearchKeystroke/full_to_common" &&
                app != "SearchKeystroke/common_to_full" && app != "AddNote" && app != "Startup")
                continue;
            const double a = time_of(reporter, pair.app, size);
            const double f = time_of(reporter, pair.floor, size);
            if (a > 0 && f > 0 && a / f > worst)
                worst = a / f;
        }
        print_check("worst large refresh / its statement", worst, million ? 2.2 : 2.0, "x");
        for (const auto &[name, text] : suggestion_cases()) {
            const double lookup = time_of(reporter, name, size);
            if (lookup < 0)
                continue;
            if (!million && std::string(name) == "Suggest/word_form")
                print_check("suggestion for a word form (typical lookup)", lookup, 10, "ms");
            else if (!million && (std::string(name).rfind("Suggest/worst", 0) == 0 ||
                                  std::string(name).rfind("Suggest/repeated", 0) == 0))
                print_check(name, lookup, 100, "ms");
            else if (!million &&
                     (std::string(name) == "Suggest/typo" || std::string(name) == "Suggest/stem"))
                print_check(name, lookup, 10, "ms");
            else
                std::printf("  %-52s %10.2f ms\n", name, lookup);
        }
        for (const char *name :
             {"OtherSpelling/common", "OtherSpelling/rare", "OtherSpelling/repeated_common"}) {
            if (!million)
                print_check(name, time_of(reporter, name, size), 2, "ms");
        }
        if (!million) {
            print_check("a space after a common word",
                        time_of(reporter, "SearchKeystroke/space_after_common", size), 2, "ms");
            print_check("activation, nothing changed", time_of(reporter, "CatchUp/unchanged", size),
                        1, "ms");
            const double caught_up = time_of(reporter, "CatchUp/changed", size);
            const double listed = time_of(reporter, "LoadNotes", size);
            if (caught_up > 0 && listed > 0)
                print_check("activation after a change / the list's refresh", caught_up / listed,
                            1.1, "x");
        }
        const double rare = time_of(reporter, "SearchKeystroke/full_to_rare", size);
        const double rare_floor = time_of(reporter, "RawSearch/rare", size);
        const double list_floor = time_of(reporter, "RawList", size);
        if (million)
            print_check("full list -> rare word", rare, 250, "ms");
        else if (rare > 0 && rare_floor > 0 && list_floor > 0)
            print_check("full -> rare, above its statement / list statement",
                        (rare - rare_floor) / list_floor, 0.2, "x");
        const double held = counter_of(reporter, "WindowMemory", size, "heap_bytes");
        if (!million && held > 0 && empty_heap >= 0)
            print_check("heap held by the window per note", (held - empty_heap) / size, 1100,
                        "bytes");
        const double full = counter_of(reporter, "ShrinkMemory", size, "rss_full");
        const double shrunk = counter_of(reporter, "ShrinkMemory", size, "rss_shrunk");
        if (full > 0 && shrunk > 0)
            std::printf("  %-52s %10.1f MiB, %.1f MiB after the shrink\n",
                        "resident with every note listed", full / (1024.0 * 1024.0),
                        shrunk / (1024.0 * 1024.0));
        if (million)
            print_check("peak resident set of the process",
                        static_cast<double>(bench::peak_resident_bytes()) / 1e9, 1.3, "GB");
    }
}

void print_summary(const SummaryReporter &reporter, const std::vector<int> &sizes)
{
    std::printf("\nallocator: %s\n", allocator::name());
    std::printf("\n%-40s %12s %12s %8s\n", "case", "app ms", "floor ms", "ratio");
    const double empty_startup = time_of(reporter, "Startup", 0);
    if (empty_startup >= 0)
        std::printf("%-40s %12.2f\n", "Startup/0 (an empty notebook)", empty_startup);
    for (const int size : sizes) {
        for (const Pair &pair : pairs) {
            const auto app = reporter.times.find(with_size(pair.app, size));
            const auto floor = reporter.times.find(with_size(pair.floor, size));
            if (app == reporter.times.end() || floor == reporter.times.end())
                continue;
            std::printf("%-40s %12.2f %12.2f %7.2fx\n", with_size(pair.app, size).c_str(),
                        app->second, floor->second, app->second / floor->second);
        }
    }
    for (const int size : sizes) {
        for (const std::string kind : {"Decode", "DecodeTypeset"}) {
            std::string line;
            for (const auto &[name, kernel] : decoder_kernels) {
                // The kernel's name is what follows "Decode".
                const std::string case_name = kind + (name + 6);
                const double ms = time_of(reporter, case_name.c_str(), size);
                const double bytes = counter_of(reporter, case_name.c_str(), size, "bytes");
                char figure[64];
                if (ms > 0 && bytes > 0) {
                    std::snprintf(figure, sizeof figure, "  %s %.2f", name + 7, ms * 1e6 / bytes);
                    line += figure;
                }
            }
            if (!line.empty())
                std::printf("%-40s%s\n", (with_size(kind.c_str(), size) + ", ns per byte:").c_str(),
                            line.c_str());
        }
    }
    const auto empty = reporter.counters.find("WindowMemory/0");
    if (empty == reporter.counters.end())
        return;
    const double base = empty->second.at("heap_bytes");
    std::printf("\n%-40s %12s %14s\n", "window memory", "heap MiB", "bytes per note");
    for (const int size : sizes) {
        const auto held = reporter.counters.find(with_size("WindowMemory", size));
        if (held == reporter.counters.end())
            continue;
        const double bytes = held->second.at("heap_bytes");
        std::printf("%-40s %12.1f %14.0f\n", with_size("WindowMemory", size).c_str(),
                    bytes / (1024.0 * 1024.0), (bytes - base) / size);
    }
    print_targets(reporter, sizes);
}

} // namespace

int main(int argc, char *argv[])
{
    allocator::configure();
    std::vector<int> sizes = {1000, 10000, 100000};
    std::vector<int> named_sizes;
    std::vector<char *> args;
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--million") == 0)
            sizes.push_back(1000000);
        else if (std::strncmp(argv[i], "--size=", 7) == 0)
            named_sizes.push_back(std::atoi(argv[i] + 7));
        else
            args.push_back(argv[i]);
    }
    if (!named_sizes.empty())
        sizes = named_sizes;
    // Before the user's own flags, which may override it.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    register_benchmarks(sizes);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_summary(reporter, sizes);
    benchmark::Shutdown();
    return 0;
}
