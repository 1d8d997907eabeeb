# -DFRISCHBLATT_SANITIZE=ON builds everything with AddressSanitizer and UBSan.
option(FRISCHBLATT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(FRISCHBLATT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
