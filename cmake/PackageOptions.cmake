# Read by cpack when it makes the package (CPACK_PROJECT_CONFIG_FILE).
# ZVR_PACKAGE_QUICK set: gzip, much quicker than xz on the large test build's programs.
if(DEFINED ENV{ZVR_PACKAGE_QUICK})
  set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
endif()
