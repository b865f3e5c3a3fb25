#pragma once
// The program's command line without a window: subcommands that scripts and CI jobs run on
// machines without a display, built on the same code as the window's commands.
//
//   quorvandel [FILE]                              the window, FILE opened (unchanged)
//   quorvandel info FILE                           what a .m2d or .m2m holds
//   quorvandel export-webgl DIAGRAM.m2d OUTDIR     the WebGL page of a diagram
//   quorvandel render DIAGRAM.m2d OUT.png [--size WxH] [--view 0..4]
//   quorvandel import-xml IN.xml OUT.m2d           an XML diagram saved as a diagram file
//   quorvandel discover --initial ADDR --community NAME... --mode arp|ping OUT.m2d
//                                                  autodiscovery drawn and saved
//
// Exit status: 0 done, 1 the work failed (the message on stderr), 2 bad usage, 128 + the
// signal after Ctrl+C or SIGTERM. Outputs are written under temporary names and renamed when
// complete: a failure or an interruption writes nothing.

// The exit statuses.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// What runCommandLine returns when the arguments are for the window program.
constexpr int kRunWindow = -1;

// Runs a subcommand (or the program's --help / --version) named by argv[1]; kRunWindow when
// argv names none, so the caller starts the window program with the same arguments. Nothing
// here makes a window or needs a display.
int runCommandLine(int argc, char** argv);
