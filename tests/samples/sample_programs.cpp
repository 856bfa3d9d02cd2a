#include "sample_programs.h"

#include <string>

#include "platform/keyboard.h"

// Jump and call targets are the addresses the program's bytes get from
// 2000H, noted beside each instruction.
const std::vector<sample_program> SAMPLE_PROGRAMS = {
    {"ADDITION",
     "i:LDA d:3 d:0 d:0 d:0 "  // 2000 LDA 3000H
     "i:MOV r:B r:A "          // 2003 MOV B,A
     "i:LDA d:3 d:0 d:0 d:1 "  // 2004 LDA 3001H
     "i:ADD r:B "              // 2007 ADD B
     "i:STA d:3 d:0 d:0 d:2 "  // 2008 STA 3002H
     "i:HLT"},                 // 200B HLT
    {"BCDADD",
     "i:LXI p:H d:3 d:0 d:0 d:0 "  // 2000 LXI H,3000H
     "i:MOV r:A r:M "              // 2003 MOV A,M
     "i:INX p:H "                  // 2004 INX H
     "i:ADD r:M "                  // 2005 ADD M
     "i:DAA "                      // 2006 DAA
     "i:STA d:3 d:0 d:0 d:2 "      // 2007 STA 3002H      two BCD digits
     "i:MVI r:A d:0 d:0 "          // 200A MVI A,00H
     "i:RAL "                      // 200C RAL            the carry as 00 or 01
     "i:STA d:3 d:0 d:0 d:3 "      // 200D STA 3003H
     "i:HLT"},                     // 2010 HLT
    {"BLOCKMOV",
     "i:LXI p:H d:3 d:0 d:0 d:0 "  // 2000 LXI H,3000H    from
     "i:LXI p:D d:3 d:1 d:0 d:0 "  // 2003 LXI D,3100H    to
     "i:MVI r:C d:0 d:A "          // 2006 MVI C,0AH      bytes to move
     "i:MOV r:A r:M "              // 2008 MOV A,M
     "i:STAX p:D "                 // 2009 STAX D
     "i:INX p:H "                  // 200A INX H
     "i:INX p:D "                  // 200B INX D
     "i:DCR r:C "                  // 200C DCR C
     "i:Jc c:NZ d:2 d:0 d:0 d:8 "  // 200D JNZ 2008H
     "i:HLT"},                     // 2010 HLT
    {"MULTIPLY",
     "i:LDA d:3 d:0 d:0 d:0 "      // 2000 LDA 3000H
     "i:MOV r:E r:A "              // 2003 MOV E,A        DE: the multiplicand
     "i:MVI r:D d:0 d:0 "          // 2004 MVI D,00H
     "i:LDA d:3 d:0 d:0 d:1 "      // 2006 LDA 3001H
     "i:MOV r:C r:A "              // 2009 MOV C,A        C: additions to make
     "i:LXI p:H d:0 d:0 d:0 d:0 "  // 200A LXI H,0000H
     // Without this test a multiplier of 0 would count down from 256.
     "i:ORA r:A "                  // 200D ORA A
     "i:Jc c:Z d:2 d:0 d:1 d:6 "   // 200E JZ 2016H
     "i:DAD p:D "                  // 2011 DAD D
     "i:DCR r:C "                  // 2012 DCR C
     "i:Jc c:NZ d:2 d:0 d:1 d:1 "  // 2013 JNZ 2011H
     "i:SHLD d:3 d:0 d:0 d:2 "     // 2016 SHLD 3002H     low byte first
     "i:HLT"},                     // 2019 HLT
    {"BUBBLE",
     "i:MVI r:B d:0 d:9 "          // 2000 MVI B,09H      passes
     "i:LXI p:H d:3 d:0 d:0 d:0 "  // 2002 LXI H,3000H
     "i:MVI r:C d:0 d:9 "          // 2005 MVI C,09H      pairs per pass
     "i:MOV r:A r:M "              // 2007 MOV A,M
     "i:INX p:H "                  // 2008 INX H
     "i:CMP r:M "                  // 2009 CMP M
     "i:Jc c:C d:2 d:0 d:1 d:2 "   // 200A JC 2012H       already in order
     "i:MOV r:D r:M "              // 200D MOV D,M        swap the pair
     "i:MOV r:M r:A "              // 200E MOV M,A
     "i:DCX p:H "                  // 200F DCX H
     "i:MOV r:M r:D "              // 2010 MOV M,D
     "i:INX p:H "                  // 2011 INX H
     "i:DCR r:C "                  // 2012 DCR C
     "i:Jc c:NZ d:2 d:0 d:0 d:7 "  // 2013 JNZ 2007H
     "i:DCR r:B "                  // 2016 DCR B
     "i:Jc c:NZ d:2 d:0 d:0 d:2 "  // 2017 JNZ 2002H
     "i:HLT"},                     // 201A HLT
    {"SUBR",
     "i:LDA d:3 d:0 d:0 d:0 "      // 2000 LDA 3000H      how many bytes
     "i:MOV r:C r:A "              // 2003 MOV C,A
     "i:LXI p:H d:3 d:0 d:0 d:1 "  // 2004 LXI H,3001H    where they are
     "i:CALL d:2 d:0 d:0 d:F "     // 2007 CALL 200FH
     "i:XCHG "                     // 200A XCHG
     "i:SHLD d:3 d:1 d:0 d:0 "     // 200B SHLD 3100H
     "i:HLT "                      // 200E HLT
     // The subroutine: DE becomes the sum of C bytes from HL; BC and HL
     // come back as they were.
     "i:PUSH p:B "                 // 200F PUSH B
     "i:PUSH p:H "                 // 2010 PUSH H
     "i:LXI p:D d:0 d:0 d:0 d:0 "  // 2011 LXI D,0000H
     "i:MOV r:A r:C "              // 2014 MOV A,C
     "i:ORA r:A "                  // 2015 ORA A
     "i:Jc c:Z d:2 d:0 d:2 d:5 "   // 2016 JZ 2025H       no bytes
     "i:MOV r:A r:E "              // 2019 MOV A,E
     "i:ADD r:M "                  // 201A ADD M
     "i:MOV r:E r:A "              // 201B MOV E,A
     "i:Jc c:NC d:2 d:0 d:2 d:0 "  // 201C JNC 2020H
     "i:INR r:D "                  // 201F INR D
     "i:INX p:H "                  // 2020 INX H
     "i:DCR r:C "                  // 2021 DCR C
     "i:Jc c:NZ d:2 d:0 d:1 d:9 "  // 2022 JNZ 2019H
     "i:POP p:H "                  // 2025 POP H
     "i:POP p:B "                  // 2026 POP B
     "i:RET"},                     // 2027 RET
};

namespace {

// Long enough for the dialog to open before the first key of the name, so
// the main loop does not take that key for a command of its own.
constexpr unsigned DIALOG_OPENS_MS = 200;

}  // namespace

std::string sample_path(const char* name) { return std::string(SOURCE_DIR) + "/samples/" + cod_file_name(name); }

std::string cod_file_name(const char* name) { return std::string(name) + ".COD"; }

scenario::script& save_with_f2(scenario::script& s, const char* name) {
  return s.ext_key(SCAN_F2).wait(DIALOG_OPENS_MS).type(name).key(KEY_ENTER).wait(DIALOG_OPENS_MS);
}

scenario::script& open_with_f3(scenario::script& s, const char* name) {
  return s.ext_key(SCAN_F3).wait(DIALOG_OPENS_MS).type(name).key(KEY_ENTER).wait(DIALOG_OPENS_MS);
}
