// The target of a family of precompiled headers compiles only them (cmake/ZvrPch.cmake).
