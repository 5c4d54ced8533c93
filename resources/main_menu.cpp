// The main menu in the four languages. File > Recent (40200) is a pop-up
// whose entries the program fills in at run time. The "Sprite Viewer" item carries a
// different command id in German (40021) and Spanish (40023) than in English
// and Italian (40020).
#include "resources/resources.h"

namespace resources {

namespace {

struct Labels {
  const char *file, *load, *exit, *options, *sound, *enabled, *rate, *buffers, *video, *scanlines, *simple,
      *help, *about;
  int spriteViewerId;
  // File > Recent (filled at run time) and Options > Controls.
  const char *recent, *controls;
};

std::vector<MenuEntry> Build(const Labels& l) {
  return {
      {0, 0, l.file},         {1, 40001, l.load},     {1, 40200, l.recent},   {1, 40002, l.exit},
      {0, 0, l.options},      {1, 40220, l.controls},
      {1, 0, l.sound},        {2, 40007, l.enabled},  {2, 0, l.rate},         {3, 40009, "8192"},
      {3, 40011, "11025"},    {3, 40012, "22050"},    {2, 0, l.buffers},      {3, 40015, "4"},
      {3, 40016, "8"},        {3, 40017, "12"},       {3, 40018, "24"},       {1, 0, l.video},
      {2, 40006, l.scanlines}, {2, 40019, l.simple},  {2, l.spriteViewerId, "Sprite Viewer"},
      {0, 0, l.help},         {1, 40005, l.about},
  };
}

}  // namespace

const std::vector<MenuEntry>& MainMenu(int language) {
  static const std::vector<MenuEntry> english =
      Build({"&File", "&Load Rom", "E&xit", "&Options", "&Sound", "&Enabled", "&Rate", "&Buffers", "&Video",
             "&Scanlines", "&Simple", "&Help", "&About", 40020, "&Recent", "&Controls..."});
  static const std::vector<MenuEntry> german =
      Build({"&Datei", "&Rom Laden", "&Beenden", "&Einstellungen", "&Ton", "&Aktiviert", "&Rate", "&Puffer",
             "&Video", "&Scanlines", "&Einfach", "&Hilfe", "&Über", 40021, "&Zuletzt geöffnet",
             "&Steuerung..."});
  static const std::vector<MenuEntry> italian =
      Build({"&File", "&Load Rom", "E&xit", "&Options", "&Sound", "&Enabled", "&Rate", "&Buffers", "&Video",
             "&Scanlines", "&Simple", "&Help", "&About", 40020, "&Recenti", "&Comandi..."});
  static const std::vector<MenuEntry> spanish =
      Build({"&Archivo", "&Cargar Rom", "&Salir", "&Opciónes", "&Sonido", "&Encendido", "&Velocidad",
             "&Amortiguadores", "&Video", "&Scanlines", "&Simple", "A&yuda", "&Info", 40023, "&Recientes",
             "&Controles..."});
  switch (language) {
    case kGerman:
      return german;
    case kItalian:
      return italian;
    case kSpanish:
      return spanish;
    default:
      return english;
  }
}

}  // namespace resources
