// The page's texts in both languages, worded as the console program's
// catalogue (texts/texts.cpp) where they say the same thing.
const english = {
  title: 'qel: plays a file to an MSX as its cassette tape signal',
  chooseFile: 'Choose a file',
  dropHere: 'or drop it here: a CAS or TSX tape image, a cartridge ROM, a BASIC program, a binary or a text',
  settingsTitle: 'Settings',
  mode: 'Recording of a plain file',
  modeCsave: 'as CSAVE writes it (a tokenized BASIC program)',
  modeBsave: 'as BSAVE writes it (a binary)',
  modeSave: 'as SAVE writes it (an ASCII text)',
  baud: 'Rate',
  volume: 'Volume (0...30)',
  invert: 'invert the signal\'s polarity',
  turbo: 'Turbo (ROMs and binaries in turbo blocks)',
  turboOff: 'off',
  pause: 'Silence before each later file of a tape image (s)',
  sampleRate: 'sample rate',
  play: 'Play',
  pauseButton: 'Pause',
  stop: 'Stop',
  saveWav: 'Save WAV',
  keys: 'Space pause  <- -> files  Home start',
  fileOf: (index, count) => `file ${index}/${count}`,
  paused: 'paused',
  pausing: '(pausing)',
  ended: 'end',
  stopped: 'stopped',
  listHeading: ['#', 'Name', 'Kind', 'Bytes', 'Start', 'End', 'Exec', 'At', 'Length'],
  kinds: { basic: 'BASIC', binary: 'binary', ascii: 'ASCII', own: 'custom', turbo: 'turbo', test: 'test', block: 'ID',
    rom: 'ROM' },
  // What to type for a file, first the tape's first file, then a later one.
  loading: {
    basic: ['Type on the MSX: CLOAD, then RUN', 'Usually the file before loads it; else: CLOAD, then RUN'],
    binary: ['Type on the MSX: BLOAD"CAS:",R', 'Usually the file before loads it; else: BLOAD"CAS:",R'],
    binaryThenStart: ['Type on the MSX: BLOAD"CAS:":DEFUSR=&H%s:A=USR(0)',
      'Usually the file before loads it; else: BLOAD"CAS:":DEFUSR=&H%s:A=USR(0)'],
    ascii: ['Type on the MSX: RUN"CAS:" (or LOAD"CAS:")', 'Usually the file before loads it; else: RUN"CAS:"'],
    own: ['No MSX header: blocks that the tape\'s own loader reads', 'No MSX header: blocks that the file before usually reads'],
  },
  turboBlocks: (speed) => `Turbo blocks at ${speed} bit/s: the first stage reads them`,
  testSignal: 'Test signal: the checker on the MSX times it',
  setupCheck: 'Setup check',
  checkHint: 'The MSX judges the cable, the volume, the polarity and the speeds itself: type BLOAD"CAS:",R, ' +
    'then Play; its "Verdict:" says what to change.',
  noFile: 'No file chosen yet.',
  soundGap: (m, s, file, name) =>
    `The sound broke off near ${m}:${String(s).padStart(2, '0')} in file ${file} [${name}], ` +
    'so playing was stopped. Press Play to play it again from that file',
  stoppedByUser: 'Playing stopped by the user',
  noAudio: 'This browser plays no Web Audio (AudioWorklet): the tape cannot be played here; Save WAV still works',
  recordTitle: 'Saving from the MSX',
  record: 'Record from the MSX',
  recordStop: 'End the recording',
  recordHowTo: 'On the MSX type CSAVE"NAME", BSAVE"CAS:NAME",start,end or SAVE"CAS:NAME" and press Enter.',
  level: 'Input level',
  foundHeading: ['#', 'Name', 'Kind', 'Bytes', 'Start', 'End', 'Exec'],
  nothingFound: 'No block was found: check that the recording holds the MSX\'s tape signal, and the input\'s level',
  saveCas: 'Save the CAS image',
  inputOpenFailed: (text) => `Cannot record from the sound input: ${text}`,
  wiringTitle: 'Wiring and settings',
  wiring: [
    'Plug the phone\'s or computer\'s headphone socket into the MSX\'s cassette input: the cable\'s EAR plug (pin 5 of the MSX\'s 8-pin DIN socket). The signal is mono; either channel of a stereo socket carries it.',
    'Type the command on the MSX first, press RETURN, then press Play.',
    'Set the device\'s volume to about three quarters; switch off the equaliser, "bass boost", sound effects and notifications: any other sound mixed in corrupts the tape.',
    'Keep the screen on while it plays: a locked screen or a tab put away may stop the sound, and the MSX cannot wait for it. The page says so when it happens, with the file to play again.',
    'Once loaded, the page works offline.',
  ],
};

const japanese = {
  title: 'QEL ファイルをMSXのカセット信号として再生します',
  chooseFile: 'ファイルを選ぶ',
  dropHere: 'またはここにドロップ: CAS・TSXテープイメージ、カートリッジのROM、BASICプログラム、機械語、テキスト',
  settingsTitle: '設定',
  mode: '普通のファイルの記録のしかた',
  modeCsave: 'CSAVE と同じ (BASICプログラム)',
  modeBsave: 'BSAVE と同じ (機械語)',
  modeSave: 'SAVE と同じ (アスキーテキスト)',
  baud: '転送速度',
  volume: '音量 (0 ... 30)',
  invert: '信号の極性を反転します',
  turbo: 'ターボ (ROMと機械語を高速で再生します)',
  turboOff: 'なし',
  pause: 'テープイメージの2つ目以降の各ファイルの前の無音 (秒)',
  sampleRate: 'サンプリングレート',
  play: '再生',
  pauseButton: '一時停止',
  stop: '停止',
  saveWav: 'WAVを保存',
  keys: 'スペース 一時停止  <- -> ファイル  Home 先頭',
  fileOf: (index, count) => `file ${index}/${count}`,
  paused: 'paused',
  pausing: '(pausing)',
  ended: 'end',
  stopped: 'stopped',
  listHeading: ['#', '名前', '種類', 'バイト', '先頭', '終了', '実行', '位置', '長さ'],
  kinds: { basic: 'BASIC', binary: '機械語', ascii: 'アスキー', own: '独自形式', turbo: 'ターボ', test: 'テスト', block: 'ID',
    rom: 'ROM' },
  loading: {
    basic: ['MSXで入力: CLOAD のあと RUN', '普通は前のファイルが読み込む。手動なら: CLOAD のあと RUN'],
    binary: ['MSXで入力: BLOAD"CAS:",R', '普通は前のファイルが読み込む。手動なら: BLOAD"CAS:",R'],
    binaryThenStart: ['MSXで入力: BLOAD"CAS:":DEFUSR=&H%s:A=USR(0)',
      '普通は前のファイルが読み込む。手動なら: BLOAD"CAS:":DEFUSR=&H%s:A=USR(0)'],
    ascii: ['MSXで入力: RUN"CAS:" (または LOAD"CAS:")', '普通は前のファイルが読み込む。手動なら: RUN"CAS:"'],
    own: ['MSXのファイルヘッダがありません(テープ独自のローダーが読むブロック)',
      'MSXのファイルヘッダがありません(普通は前のファイルが読むブロック)'],
  },
  turboBlocks: (speed) => `ターボブロック(${speed} bit/s): 第1段のローダーが読みます`,
  testSignal: 'テスト信号: MSXのチェッカーが計ります',
  setupCheck: 'セットアップチェック',
  checkHint: 'MSX自身が配線・音量・極性・速度を調べます: BLOAD"CAS:",R と入力してから再生。' +
    '「Verdict:」のあとに変えることが表示されます。',
  noFile: 'ファイルがまだ選ばれていません',
  soundGap: (m, s, file, name) =>
    `音が途切れたので再生を止めました(${m}:${String(s).padStart(2, '0')}付近、ファイル${file} [${name}])。` +
    '再生を押すとこのファイルからもう一度再生します',
  stoppedByUser: 'ユーザーの操作で再生を中止しました',
  noAudio: 'このブラウザはWeb Audio (AudioWorklet) で再生できません。WAVの保存はできます',
  recordTitle: 'MSXからのセーブ',
  record: 'MSXから録音',
  recordStop: '録音を終える',
  recordHowTo: 'MSXで CSAVE"名前" か BSAVE"CAS:名前",先頭,終了 か SAVE"CAS:名前" と入力してリターンキーを押してください。',
  level: '入力レベル',
  foundHeading: ['#', '名前', '種類', 'バイト', '先頭', '終了', '実行'],
  nothingFound: 'ブロックが見つかりませんでした。MSXのカセット信号が録音されているか、入力の音量を確かめてください',
  saveCas: 'CASイメージを保存',
  inputOpenFailed: (text) => `サウンド入力を開けません: ${text}`,
  wiringTitle: '接続と設定',
  wiring: [
    'スマートフォンやパソコンのヘッドホン端子をMSXのカセット入力につなぎます: ケーブルのEARのプラグ (MSXの8ピンDIN端子の5番ピン)。信号はモノラルなので、ステレオ端子のどちらのチャンネルでも届きます。',
    '先にMSXでコマンドを入力してリターンキーを押してから、再生を押してください。',
    '端末の音量は4分の3くらいにし、イコライザー、「低音強調」、効果音や通知は切ってください。ほかの音が混ざるとテープが壊れます。',
    '再生中は画面を消さないでください。画面のロックやタブの切り替えで音が止まることがあり、MSXは待てません。そのときはページがそう表示し、もう一度再生するファイルを示します。',
    '一度読み込めば、このページはオフラインでも使えます。',
  ],
};

// The line on what to type for a file (typing: the core's {loading,
// command, start}), as the console's list and progress line word it.
export function typingLine(texts, typing, later) {
  const line = texts.loading[typing.loading][later ? 1 : 0];
  return line.replace('%s', hex4(typing.start || 0));
}

export function hex4(value) {
  return value.toString(16).toUpperCase().padStart(4, '0');
}

// The page's language: Japanese when the browser's first choice is.
export function pageTexts(languages) {
  const first = (languages && languages[0]) || '';
  return first.toLowerCase().startsWith('ja') ? { lang: 'ja', ...japanese } : { lang: 'en', ...english };
}
