// Programs from the 8085 textbooks, run from 2000H, with their known results.
#include <gtest/gtest.h>

#include "programs.h"

namespace {

using B = std::vector<std::uint8_t>;

class Textbook : public testing::TestWithParam<program_case> {};
TEST_P(Textbook, GivesTheKnownResult) { check_program(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Programs, Textbook,
    testing::Values(program_case{"AddTwoBytes",
                                 B{
                                     0x21, 0x00, 0x30,  // LXI H,3000H
                                     0x7E,              // MOV A,M
                                     0x23,              // INX H
                                     0x86,              // ADD M
                                     0x23,              // INX H
                                     0x77,              // MOV M,A
                                 },
                                 "[3000]=45,38", "A=7D HL=3002 F=04 [3002]=7D N=6"},
                    program_case{"SixteenBitAdditionWithCarry",
                                 B{
                                     0x2A, 0x00, 0x30,  // 2000 LHLD 3000H
                                     0xEB,              // 2003 XCHG
                                     0x2A, 0x02, 0x30,  // 2004 LHLD 3002H
                                     0x0E, 0x00,        // 2007 MVI C,00H
                                     0x19,              // 2009 DAD D
                                     0xD2, 0x0E, 0x20,  // 200A JNC 200EH
                                     0x0C,              // 200D INR C
                                     0x22, 0x04, 0x30,  // 200E SHLD 3004H
                                     0x79,              // 2011 MOV A,C
                                     0x32, 0x06, 0x30,  // 2012 STA 3006H
                                 },
                                 "[3000]=FF,F0,02,20", "HL=1101 DE=F0FF C=01 A=01 F=01 [3004]=01,11,01"},
                    program_case{"MultiplyByRepeatedAddition",
                                 B{
                                     0x3A, 0x00, 0x30,  // 2000 LDA 3000H
                                     0x5F,              // 2003 MOV E,A
                                     0x16, 0x00,        // 2004 MVI D,00H
                                     0x3A, 0x01, 0x30,  // 2006 LDA 3001H
                                     0x4F,              // 2009 MOV C,A
                                     0x21, 0x00, 0x00,  // 200A LXI H,0000H
                                     0x19,              // 200D DAD D
                                     0x0D,              // 200E DCR C
                                     0xC2, 0x0D, 0x20,  // 200F JNZ 200DH
                                     0x22, 0x02, 0x30,  // 2012 SHLD 3002H
                                 },
                                 "[3000]=0C,0B", "A=0B C=00 DE=000C HL=0084 F=44 [3002]=84,00 N=40"},
                    program_case{"BcdAdditionWithDaa",
                                 B{
                                     0x21, 0x00, 0x30,  // LXI H,3000H
                                     0x7E,              // MOV A,M
                                     0x23,              // INX H
                                     0x86,              // ADD M
                                     0x27,              // DAA
                                     0x23,              // INX H
                                     0x77,              // MOV M,A
                                 },
                                 "[3000]=38,45", "A=83 HL=3002 F=90 [3002]=83"},
                    program_case{"FourDigitBcdAddition",
                                 B{
                                     0x3A, 0x00, 0x30,  // LDA 3000H
                                     0x21, 0x02, 0x30,  // LXI H,3002H
                                     0x86,              // ADD M
                                     0x27,              // DAA
                                     0x32, 0x04, 0x30,  // STA 3004H
                                     0x3A, 0x01, 0x30,  // LDA 3001H
                                     0x23,              // INX H
                                     0x8E,              // ADC M
                                     0x27,              // DAA
                                     0x32, 0x05, 0x30,  // STA 3005H
                                 },
                                 "[3000]=34,12,78,56", "A=69 HL=3003 F=04 [3004]=12,69"},
                    program_case{"BlockMove",
                                 B{
                                     0x21, 0x00, 0x30,  // 2000 LXI H,3000H
                                     0x11, 0x00, 0x31,  // 2003 LXI D,3100H
                                     0x0E, 0x0A,        // 2006 MVI C,0AH
                                     0x7E,              // 2008 MOV A,M
                                     0x12,              // 2009 STAX D
                                     0x23,              // 200A INX H
                                     0x13,              // 200B INX D
                                     0x0D,              // 200C DCR C
                                     0xC2, 0x08, 0x20,  // 200D JNZ 2008H
                                 },
                                 "[3000]=11,22,33,44,55,66,77,88,99,AA F=00",
                                 "A=AA C=00 HL=300A DE=310A F=44 [3100]=11,22,33,44,55,66,77,88,99,AA N=63"},
                    program_case{"BubbleSortOfTenBytes",
                                 B{
                                     0x06, 0x09,        // 2000 MVI B,09H
                                     0x21, 0x00, 0x30,  // 2002 LXI H,3000H
                                     0x0E, 0x09,        // 2005 MVI C,09H
                                     0x7E,              // 2007 MOV A,M
                                     0x23,              // 2008 INX H
                                     0xBE,              // 2009 CMP M
                                     0xDA, 0x15, 0x20,  // 200A JC 2015H
                                     0xCA, 0x15, 0x20,  // 200D JZ 2015H
                                     0x56,              // 2010 MOV D,M
                                     0x77,              // 2011 MOV M,A
                                     0x2B,              // 2012 DCX H
                                     0x72,              // 2013 MOV M,D
                                     0x23,              // 2014 INX H
                                     0x0D,              // 2015 DCR C
                                     0xC2, 0x07, 0x20,  // 2016 JNZ 2007H
                                     0x05,              // 2019 DCR B
                                     0xC2, 0x02, 0x20,  // 201A JNZ 2002H
                                 },
                                 "[3000]=45,12,99,03,7F,80,00,FF,3C,12",
                                 "A=99 B=00 C=00 D=12 HL=3009 F=45 [3000]=00,03,12,12,3C,45,7F,80,99,FF N=664"},
                    program_case{"SubroutineSavesPsw",
                                 B{
                                     0x3E, 0x12,        // 2000 MVI A,12H
                                     0x37,              // 2002 STC
                                     0xCD, 0x0A, 0x20,  // 2003 CALL 200AH
                                     0x32, 0x00, 0x30,  // 2006 STA 3000H
                                     0x76,              // 2009 HLT
                                     0xF5,              // 200A PUSH PSW
                                     0x3E, 0xFF,        // 200B MVI A,FFH
                                     0xC6, 0x01,        // 200D ADI 01H
                                     0x32, 0x01, 0x30,  // 200F STA 3001H
                                     0xF1,              // 2012 POP PSW
                                     0xC9,              // 2013 RET
                                 },
                                 "F=00", "A=12 F=01 [3000]=12,00 [2FFB]=01,12,06,20 PC=2009 N=10"}),
    case_name);

}  // namespace
