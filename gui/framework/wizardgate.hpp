// WizardGate: the GUI library's way into the mapping wizard.
//
// The wizard library is built on the GUI library, so the GUI library never
// includes its headers or links it. It loads the wizard by module name
// (this library's base name with "WF" over characters 5 and 6), keeps it
// loaded for the guide books that outlive each call, and reaches it only
// through this table of plain functions, which the wizard library fills
// and hands out from its C entry point kivWizardGate. Builders and host
// sessions travel as untyped pointers, as in the hosts' C entry points.
#pragma once

class IWindow;

struct WizardGate {
  // The guide over a session window, or the one open raised.
  void (*openOver)(IWindow* owner);
  // The builder singleton.
  void* (*builder)();
  // A host session for the mapping file fileName, made by builder; null
  // when the host's bridge cannot be loaded.
  void* (*newSession)(void* builder, char* fileName);
  // Runs the guide alone over the session until the user ends it.
  void (*run)(void* builder, void* session);
  void (*commit)(void* session);
  // The session's texts; they stay valid while the session lives.
  const char* (*summary)(void* session);
  const char* (*name)(void* session);
  void (*end)(void* session);
};

// The wizard library's table, loading the library the first time. A
// library that cannot be loaded, or that has no table, fails the class
// library's assertion naming source.
const WizardGate& wizardGate(const char* source);

extern "C" {
// Exported by the wizard library.
const WizardGate* kivWizardGate();
}
