// The string table. Ids 1-32 exist in all four languages (the Italian and
// Spanish tables carry the English texts); ids 33-56 (archive and display
// messages) exist in English only. "\n\r" in a text is a line feed followed by
// a carriage return, exactly as stored.
#include <map>
#include <utility>

#include "resources/resources.h"

namespace resources {

namespace {

using Table = std::map<int, const char*>;

const Table& EnglishTable() {
  static const Table table = {
      {1, "Creation of CD failed on call to DialogBox()"},
      {2, "Invalid structure size passed to CD"},
      {3, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
      {4, "Failure finding custom template for CD"},
      {5, "Instance handle not passed to CD"},
      {6, "Failure loading specified string"},
      {7, "Failure finding specified resource"},
      {8, "Failure loading specified resource"},
      {9, "Failure locking specified resource"},
      {10, "Failure allocating memory for internal CD structure"},
      {11, "Failure locking memory for internal CD structure"},
      {12, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
      {13, "Failure setting up resources for CD"},
      {14, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
      {15, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field was nonzero"},
      {16, "Failure loading the printers device driver"},
      {17, "The printer driver failed to initialize a DEVMODE data structure"},
      {18, "Print CD failed during initialization"},
      {19, "No printer device drivers were found"},
      {20, "No default printer was found"},
      {21, "Data in DEVMODE contradicts data in DEVNAMES"},
      {22, "Failure creating an IC"},
      {23, "Printer not found"},
      {24, "No fonts exist"},
      {25, "Failure subclassing during initialization of CD"},
      {26, "Invalide filename passed to FileOpen or FileSave"},
      {27, "Buffer passed to CD too small to accomodate string"},
      {29, "Unknown error."},
      {30, "Quillon .51a - a Sega console emulator, by the Quillon developers"},
      {31, "Video processor emulation written for Quillon"},
      {32, "Please visit the main website with the address below:"},
      {33, "Zip Error: file contains no known images."},
      {34, "Zip Error: Error in zip file."},
      {35, "Zip Error: Error finding image."},
      {36, "Zip Error: Unable to create image buffer."},
      {37, "Zip Error: CRC failure on zip file."},
      {38, "Zip Error: Errno."},
      {39, "Zip Error: Unexpected EOF."},
      {40, "Zip Error: Parameter Error."},
      {41, "Zip Error: Bad Zip File."},
      {42, "Zip Error: Internal Error."},
      {43, "Error Opening zip"},
      {44, "DirectDraw Already Created!"},
      {45, "Invalid DirectDraw GUID!"},
      {46, "Generic DirectX Failure."},
      {47, "Invalid Parameters!"},
      {48, "No DirectDraw Hardware!"},
      {49, "Out Of Memory!"},
      {50, "Invalid Object!"},
      {51, "Invalid Rect!"},
      {52, "Surface not locked!"},
      {53, "Surface Lost!"},
      {54, "Invalid Caps Struct!"},
      {55, "Surface is busy!"},
      {56, "DirectDraw Error Code Unknown"},
  };
  return table;
}

const Table& GermanTable() {
  static const Table table = {
      {1, "Erstellen des Standard Dialoges schlug fehl beim aufruf zu der DialogBox()."},
      {2, "Ungültige strukturgrösse wurde an Standard Dialog weiter gegeben."},
      {3, "Fehler beim initialisieren des Standard Dialoges.  Möglicherweise führen \n\r zu Speichermangel."},
      {4, "Fehler beim finden der Vorlage für den Standard Dialog"},
      {5, "Spezifisches Erkennungszeichen wurde nicht an Standard Dialog weitergegeben"},
      {6, "Fehler beim laden der angegebenen Zeichenfolge"},
      {7, "Fehler beim finden der angegebenen Resource"},
      {8, "Fehler beim laden der angegebenen Resource"},
      {9, "Fehler beim sperren der angegebenen Resource"},
      {10, "Fehler beim zuweisen des Speichers für die interne Standard Dialog Struktur"},
      {11, "Fehler beim sperren des Speichers für die interne Standard Dialog Struktur"},
      {12, "Es wurde keine hook Funktion zur CD weiter gegeben aber ENABLEHOOK\n\r wurde als eine Flagge weitergegeben"},
      {13, "Fehler beim vorbereiten der Resourcen für den Standard Dialog"},
      {14, "Fehler beim bestimmen der zeichnfolge [devices]\n\rsection in WIN.INI"},
      {15, "PD_RETURNDEFAULT Flagge wurde gesetzt, aber \n\rhDevMode oder hDevNames Feld war ungleich null"},
      {16, "Fehler beim laden des Druckertreibers."},
      {17, "Der Druckertreiber schlug fehl beim initialisieren einer DEVMODE Dateistruktur"},
      {18, "Ausgabe des Standard Dialoges schlug während des initialisierens fehl."},
      {19, "Es wurde kein Drucker gefunden."},
      {20, "Es wurde kein Standarddrucker gefunden."},
      {21, "Daten in DEVMODE widersprechen den Daten in DEVNAMES"},
      {22, "Fehler beim erstellen eines informations zusammenhangs"},
      {23, "Drucker wurde nicht gefunden."},
      {24, "Es existieren keine Schriftarten."},
      {25, "Fehlschlag des Subclassings während der Vorbereitung des Standard Dialoges."},
      {26, "Ungültiger Dateiname wurde an DateiÖffnen oder DateiSpeichern weitergegeben."},
      {27, "Puffer der zu CD weiter gegeben wurde ist zu klein um die Zeichenfolge unterzubringen."},
      {29, "Unbekannter Fehler."},
      {30, "Quillon .51a - ein Sega-Konsolen-Emulator der Quillon-Entwickler"},
      {31, "Emulation des Videoprozessors für Quillon geschrieben"},
      {32, "Bitte besuchen sie die haupt Webseite mit unten stehender Adresse:"},
  };
  return table;
}

// The Italian and Spanish tables hold the English texts of ids 1-32.
const Table& EnglishCommonTable() {
  static const Table table = [] {
    Table common;
    for (const auto& [id, text] : EnglishTable()) {
      if (id <= 32) common.emplace(id, text);
    }
    return common;
  }();
  return table;
}

const Table* TableFor(int language) {
  switch (language) {
    case kEnglish:
      return &EnglishTable();
    case kGerman:
      return &GermanTable();
    case kItalian:
    case kSpanish:
      return &EnglishCommonTable();
    default:
      return nullptr;
  }
}

const char* Lookup(const Table* table, int id) {
  if (!table) return nullptr;
  auto it = table->find(id);
  return it == table->end() ? nullptr : it->second;
}

}  // namespace

const char* FindString(int id, int language) {
  if (const char* text = Lookup(TableFor(language), id)) return text;
  return Lookup(&EnglishTable(), id);
}

}  // namespace resources
