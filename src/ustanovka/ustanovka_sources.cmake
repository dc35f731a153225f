# Sources of the package installer, relative to src/.
set(TOVIKA_USTANOVKA_SOURCES
  ustanovka/rizne_rozpakovka.cpp ustanovka/rizne_rozpakovka.h
  ustanovka/rizne_ustanovka.cpp ustanovka/rizne_ustanovka.h
  ustanovka/rizne_zipkatalog.cpp ustanovka/rizne_zipkatalog.h
)
