// Compiles the tests' shared header once (tests/CMakeLists.txt).
