"""The package version (also the version of the C++ library it is built with)."""
__version__ = "0.1.0"
