/*
 * Defines, in one header, each text field's stored key and the label shown with it, for the editor
 * and the report to read. Single fields are lone SheetField constants, and the fields of a section
 * are ordered vectors of them. Grids of numbered rows are RowTable descriptions, not lists of
 * keys. A cell's key is built from the table's prefix, a row number and a column suffix through
 * cellKey. Renaming a prefix, suffix or key changes the name under which values are looked up, so
 * values saved under the old spelling are no longer found.
 */
#pragma once

#include "core/sheet/sheet_vocabulary.h"

#include <QString>
#include <vector>

// The sheet's text values as the editor and the report show them: one place for each key and the
// words beside it, so that the two never drift apart. The CSV names its columns by the keys.
namespace deduvere {

// key names the value in the sheet's FieldMap, and label is display text only, so only label can
// be reworded without touching stored data.
struct SheetField {
    QString key;
    QString label;
};

// One column of a table of numbered rows (plan1Area, plan2Area, ...): the key's suffix, the
// editor's label and the report's heading.
struct RowColumn {
    // Comes after the row number in the key: the plan table's Obiettivo column in row 2 gives
    // plan2Obiettivo.
    QString suffix;
    QString label;
    // Held apart from label so the two can differ, though in every table below the heading is the
    // label in capitals.
    QString heading;
};

// A table of numbered rows: the keys' prefix, how many rows, and its columns.
struct RowTable {
    // Keeps the tables' keys apart where columns share a suffix: metrics and verifications both
    // have Data, stored as met1Data and ver1Data.
    QString prefix;
    // Row numbers run up to this count, so metrics with 4 rows and 3 columns spans met1Ini to
    // met4Data.
    int rows;
    // Each row has one key per column, so a table holds rows times columns keys: 4 × 3 = 12 for
    // metrics.
    std::vector<RowColumn> columns;
};

namespace sheetfields {

// These eight keys plus annoInizio are exactly sheetkeys::carriedIdentityKeys, so they are the
// values an athlete's new sheet starts with.
inline const std::vector<SheetField> personal{
    {sheetkeys::nome, QStringLiteral("Nome")},
    {sheetkeys::cognome, QStringLiteral("Cognome")},
    {sheetkeys::dataNascita, QStringLiteral("Data di nascita")},
    {sheetkeys::luogoNascita, QStringLiteral("Luogo di nascita")},
    {sheetkeys::telefono, QStringLiteral("Telefono")},
    {sheetkeys::email, QStringLiteral("E-mail")},
    {sheetkeys::societa, QStringLiteral("Società / Club")},
    {sheetkeys::idAtleta, QStringLiteral("N. tessera / ID atleta")},
};

// Taken from sheetkeys because SheetSummary reads the same key for the home lists.
inline const SheetField stagione{sheetkeys::stagione, QStringLiteral("Stagione")};

// Spelled inline rather than in sheetkeys; the string is still the key under which the value is
// stored and read.
inline const SheetField tecnico{QStringLiteral("tecnico"), QStringLiteral("Tecnico di riferimento")};
inline const SheetField categoria{QStringLiteral("categoria"), QStringLiteral("Categoria / Classe")};
// Taken from sheetkeys because it is carried into an athlete's new sheet, although it stands
// outside personal.
inline const SheetField annoInizio{sheetkeys::annoInizio, QStringLiteral("Anno inizio attività")};
inline const SheetField sessioniSett{QStringLiteral("sessioniSett"), QStringLiteral("Sessioni / sett.")};
inline const SheetField oreSett{QStringLiteral("oreSett"), QStringLiteral("Ore / sett.")};
inline const SheetField volume{QStringLiteral("volume"), QStringLiteral("Volume medio - frecce / settimana")};
inline const SheetField obiettivoStagione{QStringLiteral("obiettivoStagione"),
                                          QStringLiteral("Obiettivo principale della stagione")};

// Twelve equipment fields, all with keys spelled inline.
inline const std::vector<SheetField> equipment{
    {QStringLiteral("arco"), QStringLiteral("Arco / Riser / Modello")},
    {QStringLiteral("flettenti"), QStringLiteral("Flettenti / Cam / Modello")},
    {QStringLiteral("potenzaNominale"), QStringLiteral("Potenza nominale")},
    {QStringLiteral("drawWeight"), QStringLiteral("Potenza alle dita / Draw weight")},
    {QStringLiteral("allungo"), QStringLiteral("Allungo / Draw length")},
    {QStringLiteral("corda"), QStringLiteral("Corda / Cavi / Nocking point")},
    {QStringLiteral("rest"), QStringLiteral("Bottone / Rest")},
    {QStringLiteral("mirino"), QStringLiteral("Mirino / Scope / Peep")},
    {QStringLiteral("stabilizzazione"), QStringLiteral("Stabilizzazione")},
    {QStringLiteral("frecce"), QStringLiteral("Frecce: asta / spine / lunghezza")},
    {QStringLiteral("punte"), QStringLiteral("Punte / Cocche / Alette")},
    {QStringLiteral("accessori"), QStringLiteral("Patella / Sgancio / Accessori")},
};
inline const SheetField notePreliminari{
    QStringLiteral("notePreliminari"),
    QStringLiteral("Note preliminari / limitazioni / elementi da tenere sotto osservazione")};

// The sec2 and sec3 keys are free text fields of those sections, unlike the assessments held in
// the sheet's AssessmentMap.
inline const SheetField sec2PuntiForza{QStringLiteral("sec2PuntiForza"),
                                       QStringLiteral("Sintesi tecnica - punti di forza osservati")};
inline const SheetField sec2Errori{QStringLiteral("sec2Errori"),
                                   QStringLiteral("Errori ricorrenti / cause probabili / verifica video")};
inline const SheetField sec3Azioni{
    QStringLiteral("sec3Azioni"),
    QStringLiteral("Azioni tecniche prioritarie (massimo 3) / esercizi proposti")};

// The notes of the mental profile, in their order.
inline const std::vector<SheetField> mental{
    {QStringLiteral("mentalPrima"),
     QStringLiteral("PRIMA DELLA GARA - pensieri, livello di attivazione, routine")},
    {QStringLiteral("mentalDurante"),
     QStringLiteral("DURANTE LA GARA - trigger, cali attentivi, strategie efficaci")},
    {QStringLiteral("mentalErrore"), QStringLiteral("DOPO UN ERRORE - reazione tipica e tempo di recupero")},
    {QStringLiteral("mentalDecisivi"),
     QStringLiteral("NEI TIRI DECISIVI - comportamenti, segnali corporei, focus")},
    {QStringLiteral("mentalReset"), QStringLiteral("STRATEGIA DI RESET PREFERITA")},
    {QStringLiteral("mentalCue"), QStringLiteral("PAROLE CHIAVE / CUE MENTALI")},
};

inline const SheetField noteFinali{QStringLiteral("noteFinali"),
                                   QStringLiteral("Note finali del tecnico / feedback atleta")};
// Under the plan: the date and the two signatures.
inline const std::vector<SheetField> signatures{
    {QStringLiteral("firmaData"), QStringLiteral("Data")},
    {QStringLiteral("firmaTecnico"), QStringLiteral("Firma tecnico")},
    {QStringLiteral("firmaAtleta"), QStringLiteral("Firma atleta")},
};

// The objective metrics, one row for each of metricIndicatorNames().
inline const RowTable metrics{
    QStringLiteral("met"),
    4,
    {{QStringLiteral("Ini"), QStringLiteral("Valore iniziale"), QStringLiteral("VALORE INIZIALE")},
     {QStringLiteral("Target"), QStringLiteral("Target"), QStringLiteral("TARGET")},
     {QStringLiteral("Data"), QStringLiteral("Data verifica"), QStringLiteral("DATA VERIFICA")}}};

// 3 rows × 3 columns give nine keys, plan1Area to plan3Azione.
inline const RowTable plan{
    QStringLiteral("plan"),
    3,
    {{QStringLiteral("Area"), QStringLiteral("Area"), QStringLiteral("AREA")},
     {QStringLiteral("Obiettivo"), QStringLiteral("Obiettivo osservabile"),
      QStringLiteral("OBIETTIVO OSSERVABILE")},
     {QStringLiteral("Azione"), QStringLiteral("Azione / esercizio"), QStringLiteral("AZIONE / ESERCIZIO")}}};

// 3 rows × 5 columns give fifteen keys, e.g. smart3Scadenza for the deadline of the third goal.
inline const RowTable smart{
    QStringLiteral("smart"),
    3,
    {{QStringLiteral("Obiettivo"), QStringLiteral("Obiettivo"), QStringLiteral("OBIETTIVO")},
     {QStringLiteral("Misura"), QStringLiteral("Misura"), QStringLiteral("MISURA")},
     {QStringLiteral("Scadenza"), QStringLiteral("Scadenza"), QStringLiteral("SCADENZA")},
     {QStringLiteral("Stato"), QStringLiteral("Stato"), QStringLiteral("STATO")},
     {QStringLiteral("Note"), QStringLiteral("Note"), QStringLiteral("NOTE")}}};

// 4 rows × 5 columns give twenty keys, ver1Data to ver4Prossima.
inline const RowTable verifications{
    QStringLiteral("ver"),
    4,
    {{QStringLiteral("Data"), QStringLiteral("Data"), QStringLiteral("DATA")},
     {QStringLiteral("Focus"), QStringLiteral("Focus verifica"), QStringLiteral("FOCUS VERIFICA")},
     {QStringLiteral("Risultato"), QStringLiteral("Risultato / evidenza"),
      QStringLiteral("RISULTATO / EVIDENZA")},
     {QStringLiteral("Variazione"), QStringLiteral("Variazione piano"), QStringLiteral("VARIAZIONE PIANO")},
     {QStringLiteral("Prossima"), QStringLiteral("Prossima verifica"), QStringLiteral("PROSSIMA VERIFICA")}}};

// The key of one cell of a row table.
inline QString cellKey(const RowTable& table, int row, const RowColumn& column) {
    // Uses only the prefix and the suffix, never the labels: the smart table, row 2 and its Stato
    // column give smart2Stato. row is not checked against table.rows, so callers keep it between 1
    // and rows.
    return sheetkeys::rowKey(table.prefix, row, column.suffix);
}

} // namespace sheetfields

} // namespace deduvere
