// How a word typed otherwise than meant is read back: the same keys in the other keyboard
// layout, as the system's definitions give them, and Russian written in Latin letters in each
// scheme people use. One row for each kind of slip.
#include "search/keyboard_layouts.h"
#include "search/transliteration.h"

#include <QTest>

// Checks keyboard and transliteration readings from tables: Qt Test runs each slot once per row
// added by the slot of the same name ending in _data. The two keyboard tests map keys between
// layouts, first with no list of layouts set here, then with a list that each row passes to
// keyboard_layouts. That list is shared by the whole process, so the order of the slots matters.
// The two Latin-letter tests ask transliteration for several candidates and look for the meant
// word, first exactly and then through a skeleton that drops the doubtful letters. Tests skip
// themselves where the system data they need is absent.
class TestWordReadings : public QObject
{
    Q_OBJECT

private slots:
    void the_other_layouts_keys_data();
    void the_other_layouts_keys();
    void the_users_layouts_keys_data();
    void the_users_layouts_keys();
    void latin_letters_data();
    void latin_letters();
    void letters_no_scheme_tells_apart_data();
    void letters_no_scheme_tells_apart();
};

void TestWordReadings::the_other_layouts_keys_data()
{
    // Values are streamed into a row in the order the columns are added, so typed comes first and
    // the expected reading second.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");
    QTest::newRow("letters") << "ghjtrn"
                             << "проект";
    QTest::newRow("capitals, with Shift") << "VJKJRJ"
                                          << "МОЛОКО";
    // Here [ and the comma are letter keys: [ gives х, k л, t е and the comma б. Treating them as
    // punctuation at the edges of the word would leave only ле.
    QTest::newRow("the keys of х and б") << "[kt,"
                                         << "хлеб";
    QTest::newRow("the key of ё") << "jnx`n"
                                  << "отчёт";
    QTest::newRow("the key of ж") << ";ehyfk"
                                  << "журнал";
    QTest::newRow("the key of э") << "'nj"
                                  << "это";
    QTest::newRow("the keys of ю and б") << ".,rf"
                                         << "юбка";
    QTest::newRow("the key of ъ") << "gjl]tv"
                                  << "подъем";
    // Shift turns the punctuation keys into other signs, which must give capitals: : is Ж, the
    // double quote Э, < Б, > Ю and { Х. The spaces stay, so a phrase is read in one call.
    QTest::newRow("the same keys shifted") << ":EHYFK \"NJ <>RF {KT<"
                                           << "ЖУРНАЛ ЭТО БЮКА ХЛЕБ";
    // The direction is taken from the text itself, since retyped gets no other hint: Cyrillic
    // letters go back to Latin, к to r, у to e, з to p, щ to o, е to t.
    QTest::newRow("the Russian keys of an English word") << "кузщке"
                                                         << "report";
    QTest::newRow("the Russian keys of punctuation go with the word") << "ьууештп"
                                                                      << "meeting";
    // With no letter there is nothing to show which layout was on, so the text must come back
    // unchanged and not empty.
    QTest::newRow("no letters: as typed") << "2026"
                                          << "2026";
    QTest::newRow("another script: as typed") << "λόγος"
                                              << "λόγος";
}

void TestWordReadings::the_other_layouts_keys()
{
    // QFETCH finds a column by its name and type, so a column renamed in the _data slot must be
    // renamed here too.
    QFETCH(QString, typed);
    QFETCH(QString, read);
    if (!keyboard_layouts::available())
        QSKIP("the system's keyboard definitions (xkb-data) are not installed");
    // The comparison is exact, letter case included, because retyped gives a single answer and not
    // a list of candidates.
    QCOMPARE(keyboard_layouts::retyped(typed), read);
}

void TestWordReadings::the_users_layouts_keys_data()
{
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("typed_in");
    QTest::addColumn<QString>("read_in");
    const QString usual = "us,ru,ua,by,kz";
    // English typed with the Ukrainian or the Belarusian layout on.
    QTest::newRow("English on the Ukrainian keys") << usual << "іфште"
                                                   << "saint"
                                                   << "ua"
                                                   << "us";
    // ў sits on the key of the Latin o, where the Russian layout has щ, so цштвўц gives w, i, n,
    // d, o, w.
    QTest::newRow("English on the Belarusian keys") << usual << "цштвўц"
                                                    << "window"
                                                    << "by"
                                                    << "us";
    // Russian typed with a neighbouring Cyrillic layout on: і for ы or и, є for э, ї for ъ,
    // ў for щ.
    QTest::newRow("Ukrainian і for ы") << usual << "подмандатній"
                                       << "подмандатный"
                                       << "ua"
                                       << "ru";
    QTest::newRow("Ukrainian є for э") << usual << "єтаж"
                                       << "этаж"
                                       << "ua"
                                       << "ru";
    QTest::newRow("Ukrainian ї for ъ") << usual << "подїезд"
                                       << "подъезд"
                                       << "ua"
                                       << "ru";
    // The same і that stands for ы on the Ukrainian keys stands for и here, because the Belarusian
    // layout has it on another key. A fixed letter-for-letter table could not satisfy both rows.
    QTest::newRow("Belarusian і for и, ў for щ") << usual << "пріглушаюўій"
                                                 << "приглушающий"
                                                 << "by"
                                                 << "ru";
    // The Latin keys of a layout the desktop names: QWERTZ swaps y and z.
    QTest::newRow("German keys for Russian") << "de,ru"
                                             << "ztn"
                                             << "нет"
                                             << "de"
                                             << "ru";
    // The German y is on the key of the US z, which is я in Russian: v, y, n, m give м, я, т, ь.
    // Read by the US keys, y would give н.
    QTest::newRow("German keys, y and z swapped") << "de,ru"
                                                  << "vynm"
                                                  << "мять"
                                                  << "de"
                                                  << "ru";
    // The word has no y or z, so the US and German keys give the same text. The row pins which
    // name is reported: the layout in the user's list.
    QTest::newRow("the German keys are named where they type the same") << "de,ru"
                                                                        << "ghjtrn"
                                                                        << "проект"
                                                                        << "de"
                                                                        << "ru";
    // Neither listed layout types Latin letters, yet the reading must name us as its source. Both
    // listed layouts spell проект with the same keys, and the one expected is ua, the first in the
    // list.
    QTest::newRow("the US layout stays beside the desktop's") << "ua,ru"
                                                              << "ghjtrn"
                                                              << "проект"
                                                              << "us"
                                                              << "ua";
}

void TestWordReadings::the_users_layouts_keys()
{
    QFETCH(QString, layouts);
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QFETCH(QString, typed_in);
    QFETCH(QString, read_in);
    QVector<keyboard_layouts::Layout> named;
    for (const QString &name : layouts.split(','))
        named.push_back({name, QString()});
    // The row's list has to be in place before available() and retypings() are called, as neither
    // takes the layouts as an argument.
    keyboard_layouts::set_layouts(named);
    if (!keyboard_layouts::available())
        QSKIP("the system's keyboard definitions (xkb-data) are not installed");
    const QVector<keyboard_layouts::Retyping> readings = keyboard_layouts::retypings(typed);
    // Finds the first reading with the wanted text. Several layout pairs may give the same text,
    // so the order of readings decides which names are compared below.
    const auto found =
        std::find_if(readings.cbegin(), readings.cend(),
                     [&](const keyboard_layouts::Retyping &r) { return r.text == read; });
    // Gathers the readings for the failure message in a form such as ua>us:saint, which shows
    // whether the text or only the layout pair is missing.
    QStringList seen;
    for (const keyboard_layouts::Retyping &reading : readings)
        seen << reading.typed_in.name + ">" + reading.read_in.name + ":" + reading.text;
    // QVERIFY2 leaves the function when it fails, so found is not dereferenced below when it is
    // the end iterator.
    QVERIFY2(found != readings.cend(), qPrintable(seen.join(' ')));
    QCOMPARE(found->typed_in.name, typed_in);
    QCOMPARE(found->read_in.name, read_in);
    // Replaces the row's list with an empty one, so that its layouts do not carry over into later
    // tests.
    keyboard_layouts::set_layouts({});
}

void TestWordReadings::latin_letters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant");
    // The passport scheme and BGN/PCGN.
    QTest::newRow("plain letters") << "moloko"
                                   << "молоко";
    QTest::newRow("kh") << "kukhne"
                        << "кухне";
    QTest::newRow("ts") << "tsvety"
                        << "цветы";
    QTest::newRow("ch") << "vstrechi"
                        << "встречи";
    QTest::newRow("sh") << "shkola"
                        << "школа";
    // The four letters must be offered as one щ; taking sh and ch apart would give шчука.
    QTest::newRow("shch") << "shchuka"
                          << "щука";
    QTest::newRow("zh") << "knizhka"
                        << "книжка";
    QTest::newRow("ya") << "yabloko"
                        << "яблоко";
    QTest::newRow("iu, the passport's") << "iubka"
                                        << "юбка";
    // Two schemes' groups meet in one word: ia gives я, shch gives щ, and the i after them is a
    // plain и.
    QTest::newRow("ia, the passport's") << "iashchik"
                                        << "ящик";
    // Informal spellings.
    QTest::newRow("yo") << "otchyot"
                        << "отчёт";
    QTest::newRow("jo") << "jolka"
                        << "ёлка";
    QTest::newRow("ju") << "jubka"
                        << "юбка";
    QTest::newRow("h alone") << "hleb"
                             << "хлеб";
    QTest::newRow("c alone") << "cvety"
                             << "цветы";
    QTest::newRow("tz") << "tzvety"
                        << "цветы";
    QTest::newRow("sch") << "schuka"
                         << "щука";
    QTest::newRow("w") << "wstrecha"
                       << "встреча";
    QTest::newRow("' for ь") << "sem'ya"
                             << "семья";
    // What the schemes leave open.
    QTest::newRow("e for ё") << "otchet"
                             << "отчёт";
    QTest::newRow("e for э at the start") << "ekran"
                                          << "экран";
    // One letter needs two readings within a word: the first i is й, the second и. A single choice
    // for the whole word would miss чайник.
    QTest::newRow("i for й") << "chainik"
                             << "чайник";
    // No typed letter stands for ь, so the reading has to add it at the end.
    QTest::newRow("ь left out") << "ochen"
                                << "очень";
    // ISO 9 and GOST write some letters with diacritics.
    QTest::newRow("ISO 9's č") << "vstreči"
                               << "встречи";
    QTest::newRow("ISO 9's ž") << "knižka"
                               << "книжка";
}

void TestWordReadings::latin_letters()
{
    QFETCH(QString, typed);
    QFETCH(QString, meant);
    if (!transliteration::available())
        QSKIP("ICU's transliterators are not available");
    // The limit is part of the test: the meant word must be among at most 48 readings, so a change
    // that ranks it lower fails even if the word can still be formed. Its place within them is not
    // checked.
    const QStringList readings = transliteration::cyrillic_readings(typed, 48);
    QVERIFY2(readings.contains(meant), qPrintable(readings.join(", ")));
    // Never more than asked for, however ambiguous the word.
    QVERIFY(transliteration::cyrillic_readings("eeeeeeeeeeiiiiiiiiii", 48).size() <= 48);
}

// These words are not expected among the readings letter for letter; the rows hold pairs whose
// skeletons must agree.
void TestWordReadings::letters_no_scheme_tells_apart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant");
    QTest::newRow("ь left out inside") << "globalnyy"
                                       << "глобальный";
    // Here ts stands for two letters, т and с, while in tsvety it is ц, and the ь between them has
    // no typed letter at all.
    QTest::newRow("ts for тс, ь left out") << "vstretitsya"
                                           << "встретиться";
    QTest::newRow("ts for тс") << "vedetsya"
                               << "ведётся";
    QTest::newRow("y for ы, read as й") << "slizyvaniye"
                                        << "слизывание";
    QTest::newRow("c for ц, ь left out") << "kormilcev"
                                         << "кормильцев";
    // Two things are open here: y is й and not ы, and the ь between ш and с is left out.
    QTest::newRow("y for й before a consonant") << "naymeshsya"
                                                << "наймешься";
}

void TestWordReadings::letters_no_scheme_tells_apart()
{
    QFETCH(QString, typed);
    QFETCH(QString, meant);
    if (!transliteration::available())
        QSKIP("ICU's transliterators are not available");
    // Some plain reading is the meant word but for those letters, and the word lies in the
    // range of one of the reading's beginnings, where the notebook's words are looked for.
    const QStringList readings = transliteration::plain_readings(typed, 8);
    // One and the same reading must meet both conditions: its skeleton equals that of the meant
    // word, and one of its beginnings opens that word. The minimum of three letters keeps the
    // second condition from being empty, since every word starts with an empty string. For
    // глобальный, гло would do and гл would not.
    const bool found = std::any_of(readings.cbegin(), readings.cend(), [&](const QString &r) {
        const QStringList beginnings = transliteration::skeleton_beginnings(r);
        return transliteration::skeleton(r) == transliteration::skeleton(meant) &&
               std::any_of(beginnings.cbegin(), beginnings.cend(),
                           [&](const QString &b) { return b.size() >= 3 && meant.startsWith(b); });
    });
    // Prints the plain readings themselves, not their skeletons, so a failure shows what the typed
    // word was turned into.
    QVERIFY2(found, qPrintable(readings.join(", ")));
}

// Runs without a GUI application, so no display is needed. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestWordReadings)
#include "tst_word_readings.moc"
