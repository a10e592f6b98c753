/*
 * Reads a PDF back through poppler's command-line tools, as a reader would see it. poppler()
 * writes the bytes to report.pdf in a temporary folder, runs the tool with the file path after the
 * given options, and returns its standard output. pageText and allText call pdftotext, pageCount
 * parses pdfinfo, and words parses the XML of pdftotext -bbox-layout into words with page numbers
 * and boxes. If a tool does not run, its output is empty, so pageCount gives 0 and words gives
 * nothing.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <vector>

// The PDF read back as a reader sees it, through poppler's command-line tools.
namespace deduvere::test {

// Runs a poppler tool on the PDF bytes; its standard output.
inline QString poppler(const QString& tool, const QByteArray& pdf, QStringList arguments = {}) {
    // The folder and the file in it are removed when the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    QProcess process;
    arguments << path;
    // For pdftotext, an output file named "-" sends the text to standard output, which is what
    // this function returns.
    if (tool == QStringLiteral("pdftotext"))
        arguments << QStringLiteral("-");
    process.start(tool, arguments);
    // Waits at most 30 seconds, then returns whatever output has arrived.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pageText(const QByteArray& pdf, int page) {
    return poppler(
        QStringLiteral("pdftotext"), pdf,
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)});
}

inline QString allText(const QByteArray& pdf) {
    return poppler(QStringLiteral("pdftotext"), pdf);
}

inline int pageCount(const QByteArray& pdf) {
    for (const QString& line : poppler(QStringLiteral("pdfinfo"), pdf).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

struct Word {
    int page; // 1-based
    QString text;
    QRectF box; // points, y downward from the top of the page
};

// Every word with its box, page by page, from pdftotext -bbox-layout.
inline std::vector<Word> words(const QByteArray& pdf) {
    std::vector<Word> found;
    QXmlStreamReader xml(poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-bbox-layout")}));
    // Counts page elements as they open, so the first page is 1 and each word takes the page it
    // lies on.
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("page")) {
            ++page;
        } else if (xml.name() == QStringLiteral("word")) {
            const auto attributes = xml.attributes();
            const QPointF topLeft(attributes.value(QStringLiteral("xMin")).toDouble(),
                                  attributes.value(QStringLiteral("yMin")).toDouble());
            const QPointF bottomRight(attributes.value(QStringLiteral("xMax")).toDouble(),
                                      attributes.value(QStringLiteral("yMax")).toDouble());
            // readElementText consumes the word's text; the box runs from (xMin, yMin) to (xMax,
            // yMax).
            found.push_back({page, xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return found;
}

} // namespace deduvere::test
