# The browser backend: the page's JavaScript, and what every program
# linked with it needs from Emscripten.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)

# Asyncify's buffer holds the waiting loops' frames while the browser runs.
# The deepest nesting, the program counter's box in a step run, took 252
# bytes when measured (the browser test prints it and fails past half of
# this); the command's own frames above it add little.
set(SIM_ASYNCIFY_STACK 4096)

target_link_options(platform_web INTERFACE
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=web_sleep
  -sASYNCIFY_STACK_SIZE=${SIM_ASYNCIFY_STACK}
  # Allocation and the C library's formatted printing never wait, but their
  # calls through pointers (the new-handler, the stream's write) would have
  # every function that allocates or prints made ready to: 3 KB of the page.
  # The kit's interpreter calls its kit through pointers for each IN, OUT and
  # interrupt, and none of those waits either. Drawing text (its note goes
  # through the picture's pointer), the translator and the calls the page
  # makes itself (assembling an upload, share links) reach calls through
  # pointers too, and never wait either: 7.8 KB less.
  # The library's allocate, which every container and string reaches, the
  # drawing calls that reach the picture through its pointers (bar, line)
  # and the mouse driver's show and hide (only its status call pumps the
  # host's events) never wait either: 15 KB less.
  -sASYNCIFY_REMOVE=@${web_dir}/asyncify_remove.json
  # Quit and the exit button end the program as on the desktop: the global
  # objects are destroyed, which releases the current program file.
  -sEXIT_RUNTIME=1
  # An upload is assembled in this memory: a source at the assembler's limit
  # takes far more than the program's own 16 MB, and running out would end
  # the simulator with the student's unsaved program.
  -sALLOW_MEMORY_GROWTH=1
  # The page moves files in and out itself, whatever the program opens.
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  --js-library ${web_dir}/web_library.js
  # SHELL: keeps the second --pre-js, which CMake would drop as a repeat.
  "SHELL:--pre-js ${web_dir}/page.js"
  "SHELL:--pre-js ${web_dir}/picture.js")
set_property(TARGET platform_web APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${web_dir}/web_library.js ${web_dir}/page.js ${web_dir}/picture.js
  ${web_dir}/asyncify_remove.json)
