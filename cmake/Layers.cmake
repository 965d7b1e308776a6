# The layers of the code: for each source folder, the folders its files may include. A folder
# may also include everything those folders may include (the rule is transitive), and always
# itself. CheckLayers.cmake holds every quoted include of every file of src/ and tools/ to these
# rules on each build (an include without a folder must be of the file's own folder);
# docs/ARCHITECTURE.md draws them.
set(ZVR_LAYER_FOLDERS
  common platform data/datapacket data data/ui bus bus/ui pctouch pctouch/ui pctouch/screens
  phone phone/ui
  reports project members members/ui modules modules/ui panel panel/ui app
  tools/zvrctl tools/zvr-sim tools/zvr-hub tools/demo tools/manual)

set(ZVR_LAYER_common "")
set(ZVR_LAYER_platform common)
set(ZVR_LAYER_data/datapacket common)
set(ZVR_LAYER_data common data/datapacket)
set(ZVR_LAYER_data/ui data)
set(ZVR_LAYER_bus data)
set(ZVR_LAYER_bus/ui bus data/ui platform)
set(ZVR_LAYER_pctouch bus platform)
set(ZVR_LAYER_pctouch/ui pctouch data/ui)
# The panel's own climate, clock and colour screens run the module cores.
set(ZVR_LAYER_pctouch/screens pctouch/ui modules)
set(ZVR_LAYER_phone pctouch)
set(ZVR_LAYER_phone/ui phone pctouch/ui)
set(ZVR_LAYER_reports data)
set(ZVR_LAYER_project bus platform pctouch phone)
set(ZVR_LAYER_members project)
set(ZVR_LAYER_members/ui members data/ui)
set(ZVR_LAYER_modules members)
set(ZVR_LAYER_modules/ui modules members/ui reports)
set(ZVR_LAYER_panel modules)
set(ZVR_LAYER_panel/ui panel modules/ui)
# The program: every window and core, never a tool.
set(ZVR_LAYER_app modules/ui panel/ui pctouch/screens phone/ui bus/ui reports project)
# The command line and the virtual bus use the core libraries only, no window.
set(ZVR_LAYER_tools/zvrctl panel reports)
set(ZVR_LAYER_tools/zvr-sim panel)
# The hub knows the bus's links and sequences, nothing of modules or projects.
set(ZVR_LAYER_tools/zvr-hub bus)
set(ZVR_LAYER_tools/demo app)
# zvr-manual: the manual's PDF from its chapters, with the report writer only.
set(ZVR_LAYER_tools/manual reports)
