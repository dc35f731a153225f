# Sources of the data layer, relative to src/.
set(TOVIKA_DANI_SOURCES
  dani/BooksRepository.cpp dani/BooksRepository.h
  dani/BooksRepositoryOcinky.cpp
  dani/HttpKlient.cpp dani/HttpKlient.h
  dani/JsonTekst.cpp dani/JsonTekst.h
  dani/Klas.h
  dani/Mova.cpp dani/Mova.h
  dani/NevidpravleniOcinky.cpp dani/NevidpravleniOcinky.h
  dani/Predmet.h
  dani/ServiceCode.h
  dani/Shov.cpp dani/Shov.h
  dani/Zbirnyk.cpp dani/Zbirnyk.h
)
