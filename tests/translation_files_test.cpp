#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

// The shipped .ts files as a translator left them: each for the language its name says, and
// every translation one the program can show: finished, with the same places for its parts
// as its English (a place dropped loses a path or a figure from the message, one added shows
// "%3"), and the same blanks, dots and colons at its ends, where the program joins texts.
namespace {

struct Entry {
    QString context;
    QString source;
    QStringList translations; // one, or one per plural form
    bool unfinished = false;
    QString kind; // "vanished", "obsolete" or empty
};

QList<Entry> ReadEntries(const QString& path, QString& language) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<Entry> entries;
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"TS")
            language = xml.attributes().value("language").toString();
        else if (name == u"name")
            context = xml.readElementText();
        else if (name == u"message")
            entry = Entry{context, {}, {}, false, {}};
        else if (name == u"source")
            entry.source = xml.readElementText();
        else if (name == u"translation") {
            const QString type = xml.attributes().value("type").toString();
            entry.unfinished = type == "unfinished";
            entry.kind = type == "vanished" || type == "obsolete" ? type : QString();
            // A plural's forms are elements of their own; a plain one is the text.
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == u"numerusform")
                    entry.translations << xml.readElementText();
                else if (xml.isEndElement() && xml.name() == u"translation")
                    break;
            }
            if (entry.translations.isEmpty())
                entry.translations << text;
            entries << entry;
        }
    }
    return xml.hasError() ? QList<Entry>{} : entries;
}

QStringList Places(const QString& text) {
    static const QRegularExpression place("%(\\d|n)");
    QStringList places;
    for (const auto& match : place.globalMatch(text))
        places << match.captured();
    places.sort();
    places.removeDuplicates();
    return places;
}

// The blanks at each end, and the dots and colons the text ends in: French puts a blank
// before a colon, which is its own.
QString Ends(const QString& text) {
    static const QRegularExpression ends("^(\\s*)[\\s\\S]*?([\\s.:]*?)(\\s*)$");
    const auto match = ends.match(text);
    QString marks = match.captured(2);
    marks.remove(' ');
    return "[" + match.captured(1) + "|" + marks + "|" + match.captured(3) + "]";
}

} // namespace

class TranslationFilesTest : public QObject {
    Q_OBJECT

private slots:
    void shipped_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("French") << "fr";
    }
    void shipped() {
        QFETCH(QString, language);
        QString declared;
        const QList<Entry> entries =
            ReadEntries(QString(TS_FOLDER) + "/testdiskspeed_" + language + ".ts", declared);
        QVERIFY2(!entries.isEmpty(), "no entries read");
        QVERIFY2(declared == language || declared.startsWith(language + "_"), qPrintable(declared));
        QStringList faults;
        for (const Entry& entry : entries) {
            const QString where = entry.context + ": \"" + entry.source + "\"";
            if (entry.unfinished || !entry.kind.isEmpty()) {
                faults << where + (entry.unfinished ? " unfinished" : " " + entry.kind);
                continue;
            }
            for (const QString& translation : entry.translations) {
                if (translation.trimmed().isEmpty())
                    faults << where + " has no translation";
                else if (Places(translation) != Places(entry.source))
                    faults << where + " puts its parts at " + Places(translation).join(",");
                else if (Ends(translation) != Ends(entry.source))
                    faults << where + " ends as " + Ends(translation) + ", not " +
                                  Ends(entry.source);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_APPLESS_MAIN(TranslationFilesTest)
#include "translation_files_test.moc"
