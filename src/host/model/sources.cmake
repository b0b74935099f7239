# The sources of the modelled PC that every host but DOS shares. Paths are absolute.
set(VORTELAN_MODEL_SOURCES
  tick_clock.cpp
  speaker_model.cpp
  model_pc.cpp
  virtual_pc.cpp
  synth.cpp
)
list(TRANSFORM VORTELAN_MODEL_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
