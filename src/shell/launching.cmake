# Opening targets, desktop entries, icons and the Linux Platform.
target_sources(tolvane_shell PRIVATE
  DesktopEntry.h DesktopEntry.cpp
  InstalledApplications.h InstalledApplications.cpp
  LaunchFeedback.h
  SharedLibrary.h
  Gio.h Gio.cpp
  GioLaunchContext.h GioLaunchContext.cpp
  TargetOpener.h TargetOpener.cpp
  GtkIconCache.h GtkIconCache.cpp
  IconThemeIndex.h IconThemeIndex.cpp
  Icons.h Icons.cpp
  LinuxPlatform.h LinuxPlatform.cpp)
